// How the interface's font lays a label out, without drawing it: UTF-8
// decoding, the shipped font's advances and vertical metrics (DejaVu Sans, in
// units of the font size), the renderer's line breaking, and the box a laid-out
// text fills. The renderer draws with the same rules (a test holds the table to
// the font file), so a layout checked here is the one on screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/math.h"

namespace eh {

enum class TextAnchor;

// Decodes one UTF-8 code point at `text[*i]` and advances `*i` (U+FFFD on bad bytes).
uint32_t NextCodepoint(std::string_view text, size_t* i);

// The font's vertical metrics per unit of font size: the ascent above the
// baseline, the descent below it (negative), the line gap.
inline constexpr float kFontAscent = 1901.f / 2384.f;
inline constexpr float kFontDescent = -483.f / 2384.f;
inline constexpr float kFontLineGap = 0.f;
// Advance of a code point per unit of font size; a code point the font lacks
// advances as the '?' the renderer draws in its place.
float FontAdvance(uint32_t codepoint);
// The code points beyond Latin-1 the renderer bakes.
bool FontHasExtra(uint32_t codepoint);

// The line of `text` that starts at `begin`, as the renderer breaks it: it ends
// before `*end` (exclusive, trailing spaces dropped) at a '\n' or at the last
// space that keeps it within `maxWidth` (<= 0: no wrapping); the next line
// starts at `*next`. `advance(codepoint)` gives a glyph's width.
template <class Advance>
void NextTextLine(std::string_view text, size_t begin, float maxWidth, Advance&& advance, size_t* end, size_t* next,
                  float* width) {
  size_t i = begin;
  float w = 0.f;
  size_t lastBreak = std::string_view::npos;  // index of the space where the line may end
  float widthAtBreak = 0.f;
  while (i < text.size()) {
    if (text[i] == '\n') {
      *end = i;
      *next = i + 1;
      *width = w;
      return;
    }
    size_t j = i;
    const float adv = advance(NextCodepoint(text, &j));
    if (text[i] == ' ') {
      lastBreak = i;
      widthAtBreak = w;
    } else if (maxWidth > 0.f && w + adv > maxWidth && lastBreak != std::string_view::npos) {
      *end = lastBreak;
      size_t n = lastBreak;
      while (n < text.size() && text[n] == ' ') ++n;
      *next = n;
      *width = widthAtBreak;
      return;
    }
    w += adv;
    i = j;
  }
  // Trailing spaces don't count towards alignment.
  size_t e = text.size();
  while (e > begin && text[e - 1] == ' ') {
    --e;
    w -= advance(static_cast<uint32_t>(' '));
  }
  *end = e;
  *next = text.size();
  *width = w;
}

// The box (x, y, width, height; y up) that `text` at `fontSize` fills when laid
// out in `rect` with `anchor`: from the left end of its widest-reaching line to
// the right end of another, from the first line's ascent to the last line's
// descent. Empty text gives a box of no size at the anchor point.
Vec4 TextBox(std::string_view text, float fontSize, const Vec4& rect, TextAnchor anchor);

}  // namespace eh
