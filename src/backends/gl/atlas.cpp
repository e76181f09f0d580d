/*
 * Packs sprites and font glyphs into one square RGBA image in memory and finds them again by name
 * or code point. Layout and drawing are separate: BuildDeferred gives each picture that fits a
 * place and a piece, and Draw fills a piece's pixels later, on a lookup or through DrawAhead.
 * TakeDrawnRows then tells which rows have changed since it was last asked. Build runs the same
 * layout but draws everything at once and drops the pieces. After BuildDeferred the font bytes
 * must outlive the drawing, because only a pointer to them is kept.
 */
#include "backends/gl/atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <stb/stb_truetype.h>

#include "backends/gl/sprite_art.h"

namespace eh::gl {

// Shelf packing: places run left to right, and a new shelf starts below the tallest one when the
// width runs out. The 2 texels of padding leave one free on each side: a first sprite 64 wide sits
// at x = 1 and its neighbour at x = 67.
bool Atlas::Allocate(int w, int h, AtlasRegion* out, int* x, int* y) {
  const int pad = 2;
  if (shelfX_ + w + pad > kSize) {
    shelfX_ = 0;
    shelfY_ += shelfH_ + pad;
    shelfH_ = 0;
  }
  if (shelfY_ + h + pad > kSize) return false;
  *x = shelfX_ + pad / 2;
  *y = shelfY_ + pad / 2;
  shelfX_ += w + pad;
  shelfH_ = std::max(shelfH_, h);
  const float k = 1.f / static_cast<float>(kSize);
  out->uv0 = Vec2(static_cast<float>(*x) * k, static_cast<float>(*y) * k);
  out->uv1 = Vec2(static_cast<float>(*x + w) * k, static_cast<float>(*y + h) * k);
  out->width = w;
  out->height = h;
  return true;
}

void Atlas::AddSprite(const std::string& name, int size, int kind) {
  AtlasRegion r;
  int x0, y0;
  // A sprite that doesn't fit gets no entry at all, so looking up its name finds nothing.
  // Otherwise spritePieces_ and sprites_ grow together and share an index.
  if (!Allocate(size, size, &r, &x0, &y0)) return;
  spritePieces_.push_back(static_cast<int>(pieces_.size()));
  pieces_.push_back(Piece{x0, y0, size, size, kind});
  // The middle of the white square, away from its edges, so filtering picks up no neighbouring
  // texels.
  if (kind == kWhiteSprite) whiteUv_ = (r.uv0 + r.uv1) * 0.5f;
  sprites_.emplace_back(name, r);
}

// Draws rows [from, to) of a sprite, averaging 3 x 3 samples per texel. Colours are weighted by
// alpha, so clear samples don't tint the result: one opaque red sample among eight clear ones
// gives full red with alpha 28 (255 / 9).
void Atlas::DrawSpriteRows(int kind, int x0, int y0, int size, int from, int to) const {
  const float texel = 1.f / static_cast<float>(size);
  constexpr int kSamples = 3;  // per axis
  for (int y = from; y < to; ++y) {
    for (int x = 0; x < size; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) * texel,
                       (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) * texel);
          const Rgba c = SpritePixel(kind, p, texel);
          acc[0] += c.r * c.a;
          acc[1] += c.g * c.a;
          acc[2] += c.b * c.a;
          acc[3] += c.a;
        }
      }
      uint8_t* px = &pixels_[(static_cast<size_t>(y0 + y) * kSize + static_cast<size_t>(x0 + x)) * 4];
      const float a = acc[3] / (kSamples * kSamples);
      for (int k = 0; k < 3; ++k) {
        // Straight alpha; fully transparent texels keep white so filtering doesn't darken edges.
        const float v = acc[3] > 0.f ? acc[k] / acc[3] : 1.f;
        px[k] = static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f);
      }
      px[3] = static_cast<uint8_t>(Clamp01(a) * 255.f + 0.5f);
    }
  }
}

namespace {

constexpr int kSdfPadding = 6;
constexpr float kOnEdge = 128.f;

// Bakes glyph `index`'s distance field into its w x h place at (x0, y0).
void BakeField(const stbtt_fontinfo& font, float scale, int index, int x0, int y0, int w, int h,
               uint8_t* pixels) {
  int fw = 0, fh = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(&font, scale, index, kSdfPadding, static_cast<unsigned char>(kOnEdge),
                                         kOnEdge / kSdfPadding, &fw, &fh, &xoff, &yoff);
  // A field of another size than the layout reserved would spill into neighbouring places, so it
  // is not copied and the place stays blank.
  if (sdf && fw == w && fh == h) {
    // stb rows run top to bottom; the atlas keeps v up, so flip.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* px = &pixels[(static_cast<size_t>(y0 + (h - 1 - y)) * Atlas::kSize + static_cast<size_t>(x0 + x)) * 4];
        px[0] = px[1] = px[2] = 255;
        px[3] = sdf[y * w + x];
      }
    }
  }
  stbtt_FreeSDF(sdf, nullptr);
}

}  // namespace

void Atlas::BakeFont(const uint8_t* ttf, size_t size) {
  stbtt_fontinfo font;
  // stb_truetype trusts the tables it reads: a file too short for a header is no font.
  if (size < 12) return;
  const int offset = stbtt_GetFontOffsetForIndex(ttf, 0);
  if (offset < 0 || !stbtt_InitFont(&font, ttf, offset)) return;
  const float scale = stbtt_ScaleForPixelHeight(&font, kBakePixels);
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&font, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * scale;
  descent_ = static_cast<float>(desc) * scale;
  lineGap_ = static_cast<float>(gap) * scale;
  // Only the pointer is kept; Draw reads the font through it again for each glyph.
  font_ = ttf;
  fontOffset_ = offset;
  fontScale_ = scale;
  // Lays a glyph out and keeps its piece (-1: no texels).
  auto bake = [&](uint32_t cp, Glyph* g) {
    const int index = stbtt_FindGlyphIndex(&font, static_cast<int>(cp));
    // Index 0 is the font's missing-glyph box; leaving the glyph not present lets GlyphFor fall
    // back to the question mark.
    if (index == 0 && cp != 0) return -1;
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&font, index, &adv, &lsb);
    g->advance = static_cast<float>(adv) * scale;
    g->present = true;
    // The field's box, as stbtt_GetGlyphSDF sizes it.
    int ix0, iy0, ix1, iy1;
    stbtt_GetGlyphBitmapBoxSubpixel(&font, index, scale, scale, 0.f, 0.f, &ix0, &iy0, &ix1, &iy1);
    if (ix0 == ix1 || iy0 == iy1) return -1;  // blank glyph (space): advance only
    const int w = ix1 - ix0 + 2 * kSdfPadding, h = iy1 - iy0 + 2 * kSdfPadding;
    const int xoff = ix0 - kSdfPadding, yoff = iy0 - kSdfPadding;
    int x0, y0;
    if (!Allocate(w, h, &g->region, &x0, &y0)) return -1;
    // stb measures y downwards from the baseline, the glyph's box upwards: yoff = -20 with h = 30
    // becomes y1 = 20 and y0 = -10.
    g->x0 = static_cast<float>(xoff);
    g->x1 = static_cast<float>(xoff + w);
    g->y1 = static_cast<float>(-yoff);
    g->y0 = static_cast<float>(-yoff - h);
    pieces_.push_back(Piece{x0, y0, w, h, -1, index});
    return static_cast<int>(pieces_.size() - 1);
  };
  glyphs_.assign(256, Glyph{});
  glyphPieces_.assign(256, -1);
  for (uint32_t cp = 32; cp < 256; ++cp) {
    // Skips DEL and the C1 control codes, which have no picture.
    if (cp >= 127 && cp < 160) continue;
    glyphPieces_[cp] = bake(cp, &glyphs_[cp]);
  }
  // Ellipsis, euro sign, bullet, four arrows and a star lie past the 256-entry table, so they go
  // into a short list that GlyphFor searches.
  for (uint32_t cp : {0x2026u, 0x20ACu, 0x2022u, 0x2190u, 0x2192u, 0x2191u, 0x2193u, 0x2605u}) {
    Glyph g;
    const int piece = bake(cp, &g);
    if (!g.present) continue;
    extraGlyphs_.emplace_back(cp, g);
    extraPieces_.push_back(piece);
  }
  missing_ = glyphs_['?'];
  missingPiece_ = glyphPieces_['?'];
  hasFont_ = glyphs_['A'].present;
}

// Draws up to `rows` more rows of a sprite; a glyph is baked whole whatever `rows` says, since stb
// computes its field in one go. A finished piece returns early, so undrawn_ drops once per piece.
void Atlas::Draw(int piece, int rows) const {
  Piece& p = pieces_[static_cast<size_t>(piece)];
  if (p.rows >= p.h) return;
  const int from = p.rows, to = std::min(p.h, p.rows + rows);
  if (p.kind >= 0) {
    DrawSpriteRows(p.kind, p.x, p.y, p.w, from, to);
    p.rows = to;
  } else {
    stbtt_fontinfo font;
    if (stbtt_InitFont(&font, font_, fontOffset_)) BakeField(font, fontScale_, p.glyph, p.x, p.y, p.w, p.h, pixels_.data());
    p.rows = p.h;
  }
  if (p.rows >= p.h) --undrawn_;
  const int first = p.kind >= 0 ? p.y + from : p.y, end = p.kind >= 0 ? p.y + to : p.y + p.h;
  // Equal ends mean an empty band. Otherwise the band widens to cover both: rows 10 to 20 joined
  // with 40 to 60 become 10 to 60.
  drawnFrom_ = drawnFrom_ == drawnTo_ ? first : std::min(drawnFrom_, first);
  drawnTo_ = std::max(drawnTo_, end);
}

std::pair<int, int> Atlas::TakeDrawnRows() {
  const std::pair<int, int> rows{drawnFrom_, drawnTo_};
  if (rows.first < rows.second) taken_ = true;
  drawnFrom_ = drawnTo_ = 0;
  return rows;
}

// Does one step of the remaining work and returns true while some is left. ahead_ moves past
// finished pieces, including those a lookup has already drawn, and a half-drawn sprite continues
// where it stopped.
bool Atlas::DrawAhead(int rows) {
  while (undrawn_ > 0 && ahead_ < pieces_.size()) {
    const Piece& p = pieces_[ahead_];
    if (p.rows < p.h) {
      Draw(static_cast<int>(ahead_), rows);
      return undrawn_ > 0;
    }
    ++ahead_;
  }
  return false;
}

bool Atlas::Build(const std::string& fontPath, std::string* error) {
  std::vector<uint8_t> ttf;
  bool read = false;
  if (std::FILE* f = std::fopen(fontPath.c_str(), "rb")) {
    uint8_t buffer[16384];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) ttf.insert(ttf.end(), buffer, buffer + n);
    read = !std::ferror(f);
    std::fclose(f);
  }
  if (!read || ttf.empty()) {
    // The sprites are still built without a font, so the atlas stays usable for them although the
    // result is false.
    Build(nullptr, 0, fontPath, nullptr);
    if (error) *error = "cannot read the font " + fontPath;
    return false;
  }
  return Build(ttf.data(), ttf.size(), fontPath, error);
}

bool Atlas::Build(const uint8_t* ttf, size_t size, const std::string& fontName, std::string* error) {
  const bool usable = BuildDeferred(ttf, size, fontName, error);
  // Everything now, and nothing left to draw later.
  for (size_t i = 0; i < pieces_.size(); ++i) Draw(static_cast<int>(i), kSize);
  pieces_.clear();
  spritePieces_.clear();
  glyphPieces_.clear();
  extraPieces_.clear();
  missingPiece_ = -1;
  // The caller may free the font bytes after this returns, as the overload that reads a file does.
  font_ = nullptr;
  drawnFrom_ = drawnTo_ = 0;
  deferred_ = false;
  return usable;
}

bool Atlas::BuildDeferred(const uint8_t* ttf, size_t size, const std::string& fontName, std::string* error) {
  *this = Atlas();
  pixels_.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
  glyphs_.assign(256, Glyph{});
  for (const SpriteDef& s : SpriteDefs()) {
    // Aliases share the pixels of the first sprite of the same kind.
    const SpriteDef* same = nullptr;
    for (const SpriteDef& t : SpriteDefs()) {
      if (&t == &s) break;
      if (t.kind == s.kind) {
        same = &t;
        break;
      }
    }
    size_t at = sprites_.size();
    if (same) {
      // If the first sprite of this kind found no room, the search runs to the end and this one
      // tries for a place of its own.
      for (at = 0; at < sprites_.size() && sprites_[at].first != same->name; ++at) {}
    }
    if (at < sprites_.size()) {
      spritePieces_.push_back(spritePieces_[at]);
      sprites_.emplace_back(s.name, sprites_[at].second);
    } else {
      AddSprite(s.name, s.size, s.kind);
    }
  }
  // The font comes after the sprites, so when space runs out it is glyphs that go without.
  if (ttf) BakeFont(ttf, size);
  // Must be set before the first Draw, which counts it down.
  undrawn_ = static_cast<int>(pieces_.size());
  deferred_ = true;
  // Untextured geometry samples the white texel without naming it: drawn now.
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (pieces_[i].kind == kWhiteSprite) Draw(static_cast<int>(i), kSize);
  }
  if (!hasFont_) {
    if (error) *error = "not a usable TrueType font: " + fontName;
    return false;
  }
  return true;
}

const AtlasRegion* Atlas::Named(std::string_view name) const {
  for (size_t i = 0; i < sprites_.size(); ++i) {
    if (sprites_[i].first != name) continue;
    Need(spritePieces_, i);
    return &sprites_[i].second;
  }
  return nullptr;
}

// An exact name wins; otherwise the stage number is taken modulo 7, so icon_stage_9 gives
// icon_stage_2. The limit on n stops a long run of digits from overflowing int.
const AtlasRegion* Atlas::Sprite(std::string_view name) const {
  if (const AtlasRegion* r = Named(name)) return r;
  // Stage icons past the seventh repeat the looks.
  constexpr std::string_view kStagePrefix = "icon_stage_";
  if (name.substr(0, kStagePrefix.size()) == kStagePrefix && name.size() > kStagePrefix.size()) {
    int n = 0;
    for (char c : name.substr(kStagePrefix.size())) {
      if (c < '0' || c > '9' || n > 100000) return nullptr;
      n = n * 10 + (c - '0');
    }
    return Named(std::string(kStagePrefix) + std::to_string(n % 7));
  }
  return nullptr;
}

const Glyph& Atlas::GlyphFor(uint32_t cp) const {
  if (cp < glyphs_.size() && glyphs_[cp].present) {
    Need(glyphPieces_, cp);
    return glyphs_[cp];
  }
  for (size_t i = 0; i < extraGlyphs_.size(); ++i) {
    if (extraGlyphs_[i].first != cp) continue;
    Need(extraPieces_, i);
    return extraGlyphs_[i].second;
  }
  if (undrawn_ > 0 && missingPiece_ >= 0) Draw(missingPiece_, 1 << 30);
  return missing_;
}

// Aliases are listed too; sprites that found no room are not.
std::vector<std::string> Atlas::SpriteNames() const {
  std::vector<std::string> out;
  for (const auto& [n, r] : sprites_) out.push_back(n);
  return out;
}

}  // namespace eh::gl
