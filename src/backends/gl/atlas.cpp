#include "backends/gl/atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <stb/stb_truetype.h>

#include "backends/gl/sprite_art.h"

namespace eh::gl {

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
  if (!Allocate(size, size, &r, &x0, &y0)) return;
  const float texel = 1.f / static_cast<float>(size);
  constexpr int kSamples = 3;  // per axis
  for (int y = 0; y < size; ++y) {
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
  if (kind == kWhiteSprite) whiteUv_ = (r.uv0 + r.uv1) * 0.5f;
  sprites_.emplace_back(name, r);
}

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
  constexpr int kPadding = 6;
  constexpr float kOnEdge = 128.f;
  auto bake = [&](uint32_t cp, Glyph* g) {
    const int index = stbtt_FindGlyphIndex(&font, static_cast<int>(cp));
    if (index == 0 && cp != 0) return;
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&font, index, &adv, &lsb);
    g->advance = static_cast<float>(adv) * scale;
    g->present = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&font, scale, index, kPadding, static_cast<unsigned char>(kOnEdge),
                                           kOnEdge / kPadding, &w, &h, &xoff, &yoff);
    if (!sdf) return;  // blank glyph (space): advance only
    int x0, y0;
    if (Allocate(w, h, &g->region, &x0, &y0)) {
      // stb rows run top to bottom; the atlas keeps v up, so flip.
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          uint8_t* px = &pixels_[(static_cast<size_t>(y0 + (h - 1 - y)) * kSize + static_cast<size_t>(x0 + x)) * 4];
          px[0] = px[1] = px[2] = 255;
          px[3] = sdf[y * w + x];
        }
      }
      g->x0 = static_cast<float>(xoff);
      g->x1 = static_cast<float>(xoff + w);
      g->y1 = static_cast<float>(-yoff);
      g->y0 = static_cast<float>(-yoff - h);
    }
    stbtt_FreeSDF(sdf, nullptr);
  };
  glyphs_.assign(256, Glyph{});
  for (uint32_t cp = 32; cp < 256; ++cp) {
    if (cp >= 127 && cp < 160) continue;
    bake(cp, &glyphs_[cp]);
  }
  for (uint32_t cp : {0x2026u, 0x20ACu, 0x2022u, 0x2190u, 0x2192u, 0x2191u, 0x2193u, 0x2605u}) {
    Glyph g;
    bake(cp, &g);
    if (g.present) extraGlyphs_.emplace_back(cp, g);
  }
  missing_ = glyphs_['?'];
  hasFont_ = glyphs_['A'].present;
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
    Build(nullptr, 0, fontPath, nullptr);
    if (error) *error = "cannot read the font " + fontPath;
    return false;
  }
  return Build(ttf.data(), ttf.size(), fontPath, error);
}

bool Atlas::Build(const uint8_t* ttf, size_t size, const std::string& fontName, std::string* error) {
  pixels_.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
  sprites_.clear();
  glyphs_.assign(256, Glyph{});
  extraGlyphs_.clear();
  missing_ = Glyph{};
  hasFont_ = false;
  shelfX_ = shelfY_ = shelfH_ = 0;
  for (const SpriteDef& s : SpriteDefs()) {
    // Aliases share the pixels of the first sprite of the same kind.
    const AtlasRegion* same = nullptr;
    for (const SpriteDef& t : SpriteDefs()) {
      if (&t == &s) break;
      if (t.kind == s.kind) {
        same = Sprite(t.name);
        break;
      }
    }
    if (same) {
      sprites_.emplace_back(s.name, *same);
    } else {
      AddSprite(s.name, s.size, s.kind);
    }
  }
  if (ttf) BakeFont(ttf, size);
  if (!hasFont_) {
    if (error) *error = "not a usable TrueType font: " + fontName;
    return false;
  }
  return true;
}

const AtlasRegion* Atlas::Sprite(std::string_view name) const {
  for (const auto& [n, r] : sprites_) {
    if (n == name) return &r;
  }
  // Stage icons past the seventh repeat the looks.
  constexpr std::string_view kStagePrefix = "icon_stage_";
  if (name.substr(0, kStagePrefix.size()) == kStagePrefix && name.size() > kStagePrefix.size()) {
    int n = 0;
    for (char c : name.substr(kStagePrefix.size())) {
      if (c < '0' || c > '9' || n > 100000) return nullptr;
      n = n * 10 + (c - '0');
    }
    const std::string wrapped = std::string(kStagePrefix) + std::to_string(n % 7);
    for (const auto& [sn, r] : sprites_) {
      if (sn == wrapped) return &r;
    }
  }
  return nullptr;
}

const Glyph& Atlas::GlyphFor(uint32_t cp) const {
  if (cp < glyphs_.size()) {
    const Glyph& g = glyphs_[cp];
    return g.present ? g : missing_;
  }
  for (const auto& [c, g] : extraGlyphs_) {
    if (c == cp) return g;
  }
  return missing_;
}

std::vector<std::string> Atlas::SpriteNames() const {
  std::vector<std::string> out;
  for (const auto& [n, r] : sprites_) out.push_back(n);
  return out;
}

}  // namespace eh::gl
