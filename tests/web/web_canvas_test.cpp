// Canvas geometry of the web page: drawing-buffer size from CSS size and
// devicePixelRatio (capped by quality), and touch positions in engine pixels.
#include <gtest/gtest.h>

#include <limits>

#include "backends/web/web_canvas.h"

namespace eh::web {
namespace {

TEST(WebCanvas, DrawingBufferIsCssSizeTimesThePixelRatio) {
  const CanvasSize s = DrawingBufferSize(390, 844, 2.0, 0);
  EXPECT_EQ(s.width, 780);
  EXPECT_EQ(s.height, 1688);
  EXPECT_DOUBLE_EQ(s.ratio, 2.0);
}

TEST(WebCanvas, QualityCapsTheRatio) {
  const CanvasSize high = DrawingBufferSize(390, 844, 3.0, MaxPixelRatio(1));
  EXPECT_EQ(high.width, 780);
  EXPECT_EQ(high.height, 1688);
  const CanvasSize low = DrawingBufferSize(390, 844, 3.0, MaxPixelRatio(0));
  EXPECT_EQ(low.width, 390);
  EXPECT_EQ(low.height, 844);
  // A ratio under the cap is kept (fractional ratios round to whole pixels).
  const CanvasSize zoomed = DrawingBufferSize(401, 803, 1.5, MaxPixelRatio(1));
  EXPECT_EQ(zoomed.width, 602);
  EXPECT_EQ(zoomed.height, 1205);
}

TEST(WebCanvas, BadInputsGiveAtLeastOnePixel) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const CanvasSize s = DrawingBufferSize(0, -5, nan, 2.0);
  EXPECT_EQ(s.width, 1);
  EXPECT_EQ(s.height, 1);
  EXPECT_DOUBLE_EQ(s.ratio, 1.0);
}

TEST(WebCanvas, CssPositionsBecomePixelsFromTheBottomLeft) {
  const CanvasSize s = DrawingBufferSize(400, 800, 2.0, 0);
  EXPECT_EQ(CssToCanvasPixel(0, 0, 400, 800, s), Vec2(0.f, 1600.f));        // top-left
  EXPECT_EQ(CssToCanvasPixel(400, 800, 400, 800, s), Vec2(800.f, 0.f));     // bottom-right
  EXPECT_EQ(CssToCanvasPixel(100, 600, 400, 800, s), Vec2(200.f, 400.f));
}

TEST(WebCanvas, OnlyAPhoneHeldSidewaysTakesTheWholeCanvas) {
  struct Case {
    double w, h;
    bool handheld, whole;
  };
  const Case cases[] = {
      {844, 390, true, true},     // a phone held sideways: the turn-your-phone card
      {932, 430, true, true},     // a large phone held sideways
      {1024, 768, true, false},   // a tablet held sideways: a readable column
      {800, 639, true, true},     // just too low for one
      {800, 640, true, false},
      {390, 844, true, false},    // upright
      {1280, 600, false, false},  // a desktop browser's low window keeps the column
      {0, 0, true, false},        // no size yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SidewaysPhone(c.w, c.h, c.handheld), c.whole) << c.w << "x" << c.h << " handheld " << c.handheld;
  }
}

}  // namespace
}  // namespace eh::web
