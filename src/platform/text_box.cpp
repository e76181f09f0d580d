/*
 * Measures label text without drawing it. UTF-8 bytes become code points, each code point gets an
 * advance from fixed tables in font units, and the shared line breaker splits the text by those
 * advances. The box then follows from how far the lines reach and how many there are, placed in
 * the rect by the anchor. Nothing is kept between calls.
 */
#include "platform/text_box.h"

#include <algorithm>

#include "platform/ui.h"

namespace eh {

namespace {

// DejaVu Sans advances in font units (2384 to the ascent-to-descent height the
// font is scaled by): code points 32 to 126, then 160 to 255.
constexpr int kAscii[95] = {
    651, 821, 942, 1716, 1303, 1946, 1597, 563, 799, 799, 1024, 1716, 651, 739, 651, 690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690, 690, 1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604, 604, 1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799, 690, 799, 1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721, 1300, 1298, 569, 569, 1186, 569, 1995, 1298, 1253,
    1300, 1300, 842, 1067, 803, 1298, 1212, 1675, 1212, 1212, 1075, 1303, 690, 1303, 1716};
constexpr int kLatin1[96] = {
    651, 821, 1303, 1303, 1303, 1303, 690, 1024, 1024, 2048, 965, 1253, 1716, 739, 2048, 1024,
    1024, 1716, 821, 821, 1024, 1303, 1303, 651, 1024, 821, 965, 1253, 1985, 1985, 1985, 1087,
    1401, 1401, 1401, 1401, 1401, 1401, 1995, 1430, 1294, 1294, 1294, 1294, 604, 604, 604, 604,
    1587, 1532, 1612, 1612, 1612, 1612, 1612, 1716, 1612, 1499, 1499, 1499, 1499, 1251, 1239, 1290,
    1255, 1255, 1255, 1255, 1255, 1255, 2011, 1126, 1260, 1260, 1260, 1260, 569, 569, 569, 569,
    1253, 1298, 1253, 1253, 1253, 1253, 1253, 1716, 1253, 1298, 1298, 1298, 1298, 1212, 1300, 1212};
// Equal to the '?' entry of `kAscii`; the two must change together.
constexpr int kQuestionMark = 1087;
constexpr float kUnitsPerSize = 2384.f;

struct Extra {
  uint32_t codepoint;
  int advance;
};
// Ellipsis, euro, bullet, the four arrows and the star.
constexpr Extra kExtras[] = {{0x2026u, 2048}, {0x20ACu, 1303}, {0x2022u, 1208}, {0x2190u, 1716},
                             {0x2192u, 1716}, {0x2191u, 1716}, {0x2193u, 1716}, {0x2605u, 1836}};

}  // namespace

// `*i` must be below the size on entry. Each call moves it on by at least one byte, so decoding
// loops end. E2 82 AC gives 2, then 0x82, then 0x20AC.
uint32_t NextCodepoint(std::string_view s, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = byte(*i);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++*i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++*i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    // The size test comes first, so no byte past the end is read. The byte that breaks a sequence
    // is not consumed: after E2 82 41 the next call returns 'A'.
    if (*i + static_cast<size_t>(k) >= s.size() || (byte(*i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
      *i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(*i + static_cast<size_t>(k)) & 0x3F);
  }
  *i += static_cast<size_t>(extra) + 1;
  return cp;
}

bool FontHasExtra(uint32_t codepoint) {
  return std::any_of(std::begin(kExtras), std::end(kExtras), [&](const Extra& e) { return e.codepoint == codepoint; });
}

float FontAdvance(uint32_t cp) {
  int units = kQuestionMark;
  // 'A' is 65, so entry 33: 1401 units, about 0.588 of the font size. A code point in no table
  // keeps the advance of '?'.
  if (cp >= 32 && cp < 127) {
    units = kAscii[cp - 32];
  } else if (cp >= 160 && cp < 256) {
    units = kLatin1[cp - 160];
  } else {
    for (const Extra& e : kExtras) {
      if (e.codepoint == cp) units = e.advance;
    }
  }
  return static_cast<float>(units) / kUnitsPerSize;
}

Vec4 TextBox(std::string_view text, float fontSize, const Vec4& rect, TextAnchor anchor) {
  const int a = static_cast<int>(anchor);
  // Relies on the anchors being numbered row by row from the upper left: 5 gives column 2, row 1.
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  if (text.empty() || fontSize <= 0.f) {
    const Vec2 at(rect.x + rect.z * 0.5f * static_cast<float>(column), rect.y + rect.w * (1.f - 0.5f * row));
    return Vec4(at, 0.f, 0.f);
  }
  const auto advance = [fontSize](uint32_t cp) { return FontAdvance(cp) * fontSize; };
  // The extra hundredth of the font size keeps text exactly as wide as the rect on one line
  // despite rounding.
  const float maxWidth = rect.z + fontSize * 0.01f;
  const float lineHeight = (kFontAscent - kFontDescent + kFontLineGap) * fontSize;
  float left = rect.x + rect.z, right = rect.x;
  int lines = 0;
  // A final '\n' adds no line: "a\n" counts one, "a\n\nb" three.
  for (size_t b = 0, e, n; b < text.size(); b = n) {
    float w;
    NextTextLine(text, b, maxWidth, advance, &e, &n, &w);
    ++lines;
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.z - w) * 0.5f;
    if (column == 2) x = rect.x + rect.z - w;
    left = std::min(left, x);
    right = std::max(right, x + w);
    if (n >= text.size()) break;
  }
  const float blockHeight = static_cast<float>(lines) * lineHeight;
  // y points up and the block hangs down from `top`. In a rect at y 0 with height 100, a block of
  // 40 gets 100, 70 or 40 for upper, middle and lower.
  float top = rect.y + rect.w;
  if (row == 1) top = rect.y + (rect.w + blockHeight) * 0.5f;
  if (row == 2) top = rect.y + blockHeight;
  // The gap between lines is shared above the first and below the last.
  const float inset = (lineHeight - (kFontAscent - kFontDescent) * fontSize) * 0.5f;
  return Vec4(left, top - blockHeight + inset, std::max(right - left, 0.f), blockHeight - 2.f * inset);
}

}  // namespace eh
