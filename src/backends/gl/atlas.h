// The renderer's one texture: the interface's sprites, drawn procedurally
// (circle, rounded box corners, coin, pointing hand, icons, soft glow), and the
// font's glyphs as signed distance fields baked with stb_truetype, so text stays
// sharp at every size. Built on the CPU (no GL here); the renderer uploads it.
// Built deferred, every sprite and glyph has its place at once and its texels
// are drawn when it is first named, so a first frame draws only what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
  // The same atlas, laid out alike, with the texels of each sprite and glyph
  // drawn when Sprite or GlyphFor first names it, or by DrawAhead. The font's
  // bytes must outlive the atlas.
  bool BuildDeferred(const uint8_t* ttf, size_t size, const std::string& fontName, std::string* error);
  // Rows of texels drawn since the last call, as [first, end) (first == end: none).
  std::pair<int, int> TakeDrawnRows();
  // Draws about `rows` rows of what has not been named yet; false once all is drawn.
  bool DrawAhead(int rows);
  // Built deferred, with every row drawn so far still to be taken: a blank
  // texture gets all it needs from TakeDrawnRows.
  bool blankBeyondDrawnRows() const { return deferred_ && !taken_; }

  // RGBA, row 0 at v = 0 (built deferred: what is drawn so far)
  const std::vector<uint8_t>& pixels() const { return pixels_; }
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
  // A sprite's or glyph's texels still to draw (built deferred).
  struct Piece {
    int x = 0, y = 0, w = 0, h = 0;
    int kind = -1;  // sprite kind, or -1: the font's glyph `glyph`
    int glyph = 0;
    int rows = 0;   // rows drawn so far
  };
  bool Allocate(int w, int h, AtlasRegion* out, int* x, int* y);
  void AddSprite(const std::string& name, int size, int kind);
  void DrawSpriteRows(int kind, int x0, int y0, int size, int from, int to) const;
  void BakeFont(const uint8_t* ttf, size_t size);
  void Draw(int piece, int rows) const;
  const AtlasRegion* Named(std::string_view name) const;  // the next `rows` rows of a piece
  void Need(const std::vector<int>& pieces, size_t i) const {
    if (undrawn_ > 0 && i < pieces.size() && pieces[i] >= 0) Draw(pieces[i], 1 << 30);
  }

  mutable std::vector<uint8_t> pixels_;
  std::vector<std::pair<std::string, AtlasRegion>> sprites_;
  std::vector<Glyph> glyphs_;          // code points 0..255
  std::vector<std::pair<uint32_t, Glyph>> extraGlyphs_;
  Glyph missing_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  bool hasFont_ = false;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  Vec2 whiteUv_{0.f};
  // Built deferred: the pieces, and the piece of each sprite, glyph, extra glyph
  // and the missing glyph (-1: nothing to draw).
  mutable std::vector<Piece> pieces_;
  mutable int undrawn_ = 0;
  mutable int drawnFrom_ = 0, drawnTo_ = 0;
  mutable size_t ahead_ = 0;  // DrawAhead's next piece
  bool deferred_ = false, taken_ = false;
  std::vector<int> spritePieces_, glyphPieces_, extraPieces_;
  int missingPiece_ = -1;
  const uint8_t* font_ = nullptr;
  int fontOffset_ = 0;
  float fontScale_ = 0;
};

// UTF-8 decoding is the interface kit's (platform/text_box.h).
using ::eh::NextCodepoint;

}  // namespace eh::gl
