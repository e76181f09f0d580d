// The renderer's one texture: the interface's sprites, drawn procedurally
// (circle, rounded box corners, coin, pointing hand, icons, soft glow), and the
// font's glyphs as signed distance fields baked with stb_truetype, so text stays
// sharp at every size. Built on the CPU (no GL here); the renderer uploads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/text_box.h"

namespace eh::gl {

struct AtlasRegion {
  Vec2 uv0{0.f}, uv1{0.f};  // texture coordinates of the lower-left and upper-right corners
  int width = 0, height = 0;  // texels
};

struct Glyph {
  AtlasRegion region;
  // Quad placement relative to the pen on the baseline, in baked pixels
  // (x to the right, y up), and the advance to the next glyph.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float advance = 0;
  bool present = false;
};

class Atlas {
 public:
  static constexpr int kSize = 1024;
  static constexpr float kBakePixels = 56.f;  // glyph height the distance fields were baked at
  static constexpr float kSdfEdge = 0.5f;     // distance-field value on a glyph's outline

  // Draws the sprites and bakes the font file at `fontPath` (a TrueType file).
  // False with a reason when the font can't be read; the sprites are there anyway.
  bool Build(const std::string& fontPath, std::string* error);
  // The same from the font's bytes (`fontName` names it in the reason).
  bool Build(const uint8_t* ttf, size_t size, const std::string& fontName, std::string* error);

  const std::vector<uint8_t>& pixels() const { return pixels_; }  // RGBA, row 0 at v = 0
  // A sprite by name; null when unknown.
  const AtlasRegion* Sprite(std::string_view name) const;
  // The glyph of a code point; the '?' glyph for one the font lacks.
  const Glyph& GlyphFor(uint32_t codepoint) const;
  bool hasFont() const { return hasFont_; }
  float ascent() const { return ascent_; }    // baked pixels above the baseline
  float descent() const { return descent_; }  // baked pixels below (negative)
  float lineGap() const { return lineGap_; }
  // A texel that is fully white and opaque, for untextured geometry.
  Vec2 whiteUv() const { return whiteUv_; }
  // Names of every sprite drawn (for tests and the unknown-name fallback).
  std::vector<std::string> SpriteNames() const;

  // Everything drawn and measured, as bytes for a cache on disk, and back:
  // false (and the atlas unchanged) for bytes that don't hold a whole atlas.
  std::vector<uint8_t> ToBytes() const;
  bool FromBytes(const uint8_t* bytes, size_t size);

 private:
  bool Allocate(int w, int h, AtlasRegion* out, int* x, int* y);
  void AddSprite(const std::string& name, int size, int kind);
  void BakeFont(const uint8_t* ttf, size_t size);

  std::vector<uint8_t> pixels_;
  std::vector<std::pair<std::string, AtlasRegion>> sprites_;
  std::vector<Glyph> glyphs_;          // code points 0..255
  std::vector<std::pair<uint32_t, Glyph>> extraGlyphs_;
  Glyph missing_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  bool hasFont_ = false;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  Vec2 whiteUv_{0.f};
};

// UTF-8 decoding is the interface kit's (platform/text_box.h).
using ::eh::NextCodepoint;

}  // namespace eh::gl
