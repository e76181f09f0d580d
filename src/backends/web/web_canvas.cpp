/*
 * Sizes the drawing buffer from the CSS size and a capped pixel ratio, then maps CSS points into
 * it with the y axis flipped.
 */
#include "backends/web/web_canvas.h"

#include <algorithm>
#include <cmath>

namespace eh::web {

namespace {
double PositiveOr1(double v) { return std::isfinite(v) && v > 0.0 ? v : 1.0; }
}  // namespace

double MaxPixelRatio(int qualityLevel) { return qualityLevel >= 1 ? 2.0 : 1.0; }

// For example, 390 x 844 at ratio 3 capped at 2 gives 780 x 1688.
CanvasSize DrawingBufferSize(double cssWidth, double cssHeight, double devicePixelRatio, double maxRatio) {
  CanvasSize s;
  s.ratio = PositiveOr1(devicePixelRatio);
  if (std::isfinite(maxRatio) && maxRatio > 0.0) s.ratio = std::min(s.ratio, maxRatio);
  const auto pixels = [&](double css) {
    const double p = std::round(PositiveOr1(css) * s.ratio);
    return static_cast<int>(std::clamp(p, 1.0, 16384.0));
  };
  s.width = pixels(cssWidth);
  s.height = pixels(cssHeight);
  return s;
}

// Scales by the actual buffer size, since rounding and clamping can move it off the ratio. With
// 844 CSS pixels over 1688, cssY 100 becomes 1688 - 200 = 1488.
Vec2 CssToCanvasPixel(double cssX, double cssY, double cssWidth, double cssHeight, const CanvasSize& size) {
  const double sx = size.width / PositiveOr1(cssWidth);
  const double sy = size.height / PositiveOr1(cssHeight);
  return Vec2(static_cast<float>(cssX * sx), static_cast<float>(size.height - cssY * sy));
}

bool SidewaysPhone(double cssWidth, double cssHeight, bool handheld) {
  const double w = PositiveOr1(cssWidth), h = PositiveOr1(cssHeight);
  // Handheld 844 x 390 passes; 1024 x 768 is tall enough for the column.
  return handheld && w > h && h < kReadableColumnCssHeight;
}

}  // namespace eh::web
