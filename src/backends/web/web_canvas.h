// Canvas geometry of the web page, free of any browser call so that it is
// tested natively: the drawing-buffer size for a canvas laid out in CSS pixels,
// and CSS positions turned into the engine's pixels from the bottom-left corner.
#pragma once

#include "platform/math.h"

namespace eh::web {

// Drawing-buffer pixels of the canvas and the CSS-to-pixel ratio used.
struct CanvasSize {
  int width = 1;
  int height = 1;
  double ratio = 1.0;
};

// Most device pixels per CSS pixel for a render quality (1 high, 0 low): the low
// setting draws one pixel per CSS pixel, the high one stops at 2 (the fill rate
// of a phone's 3x screen costs more than it shows).
[[nodiscard]] double MaxPixelRatio(int qualityLevel);

// Size of a canvas of cssWidth x cssHeight CSS pixels at `devicePixelRatio`,
// the ratio capped at `maxRatio` (<= 0: no cap). At least 1 x 1; rounded to
// whole pixels. Non-finite or non-positive inputs count as 1.
[[nodiscard]] CanvasSize DrawingBufferSize(double cssWidth, double cssHeight, double devicePixelRatio,
                                           double maxRatio);

// A point at (cssX, cssY) CSS pixels from the canvas's top-left corner, on a
// canvas of cssWidth x cssHeight CSS pixels drawn at `size`: drawing-buffer
// pixels from the bottom-left corner (the engine's touch positions).
[[nodiscard]] Vec2 CssToCanvasPixel(double cssX, double cssY, double cssWidth, double cssHeight,
                                    const CanvasSize& size);

// The fewest CSS pixels of height at which the game, laid out for a portrait
// screen, still reads in a column on a landscape screen: its text is then at
// least as large as on a 360-pixel-wide phone held upright.
inline constexpr double kReadableColumnCssHeight = 640.0;

// True when the game takes the whole canvas although it is wider than the game
// is laid out: a handheld device held sideways, too low for a readable column
// (a phone), which the game covers with its "turn your phone" card. Any other
// landscape canvas (a tablet held sideways, a desktop browser) shows the game
// in a centred portrait column.
[[nodiscard]] bool SidewaysPhone(double cssWidth, double cssHeight, bool handheld);

}  // namespace eh::web
