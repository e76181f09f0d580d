// Lays a label's text out in its rectangle: lines broken at '\n' and wrapped
// at spaces to the rectangle's width, aligned by the label's anchor. Works on
// the text in place (no allocation), handing each glyph's quad to a visitor.
#pragma once

#include <string_view>

#include "backends/gl/atlas.h"
#include "platform/math.h"
#include "platform/text_box.h"
#include "platform/ui.h"

namespace eh::gl {

struct GlyphQuad {
  Vec2 p0, p1;    // lower-left and upper-right corners in the rectangle's units (y up)
  Vec2 uv0, uv1;  // atlas coordinates
};

struct TextMetrics {
  float scale;       // units per baked pixel
  float lineHeight;  // units
  float ascent;      // units above the baseline
};

inline TextMetrics MetricsFor(const Atlas& atlas, float fontSize) {
  const float s = fontSize / Atlas::kBakePixels;
  return {s, (atlas.ascent() - atlas.descent() + atlas.lineGap()) * s, atlas.ascent() * s};
}

// Width of text[begin, end) in units.
inline float MeasureRun(const Atlas& atlas, std::string_view text, size_t begin, size_t end, float scale) {
  float w = 0.f;
  for (size_t i = begin; i < end;) w += atlas.GlyphFor(NextCodepoint(text, &i)).advance * scale;
  return w;
}

// The line that starts at `begin`, broken as platform/text_box.h says, with the atlas's advances.
inline void NextLine(const Atlas& atlas, std::string_view text, size_t begin, float maxWidth, float scale,
                     size_t* end, size_t* next, float* width) {
  NextTextLine(
      text, begin, maxWidth, [&](uint32_t cp) { return atlas.GlyphFor(cp).advance * scale; }, end, next, width);
}

// Calls visit(const GlyphQuad&) for every visible glyph of `text` laid out in
// `rect` (x, y, width, height; y up) at `fontSize` units. Returns the line count.
template <class Visitor>
int LayoutText(const Atlas& atlas, std::string_view text, float fontSize, const Vec4& rect, TextAnchor anchor,
               Visitor&& visit) {
  if (text.empty() || !atlas.hasFont() || fontSize <= 0.f) return 0;
  const TextMetrics m = MetricsFor(atlas, fontSize);
  const float maxWidth = rect.z + fontSize * 0.01f;
  int lines = 0;
  for (size_t b = 0, e, n; b < text.size() || (b == text.size() && lines == 0); b = n) {
    float w;
    NextLine(atlas, text, b, maxWidth, m.scale, &e, &n, &w);
    ++lines;
    if (n >= text.size()) break;
  }
  const int a = static_cast<int>(anchor);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float blockHeight = static_cast<float>(lines) * m.lineHeight;
  float top = rect.y + rect.w;
  if (row == 1) top = rect.y + (rect.w + blockHeight) * 0.5f;
  if (row == 2) top = rect.y + blockHeight;
  float baseline = top - m.ascent - (m.lineHeight - (atlas.ascent() - atlas.descent()) * m.scale) * 0.5f;
  for (size_t b = 0, e, n; b < text.size(); b = n) {
    float w;
    NextLine(atlas, text, b, maxWidth, m.scale, &e, &n, &w);
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.z - w) * 0.5f;
    if (column == 2) x = rect.x + rect.z - w;
    for (size_t i = b; i < e;) {
      const Glyph& g = atlas.GlyphFor(NextCodepoint(text, &i));
      if (g.region.width > 0) {
        visit(GlyphQuad{{x + g.x0 * m.scale, baseline + g.y0 * m.scale},
                        {x + g.x1 * m.scale, baseline + g.y1 * m.scale},
                        g.region.uv0,
                        g.region.uv1});
      }
      x += g.advance * m.scale;
    }
    baseline -= m.lineHeight;
    if (n >= text.size()) break;
  }
  return lines;
}

}  // namespace eh::gl
