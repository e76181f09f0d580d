/*
 * Checks the scale pulse of a MoneyIndicator frame by frame. Counter loads a scene with two
 * indicators and steps once, so a test starts at rest; it then calls Pop, steps, and compares the
 * scale and lerpTime.
 */
#include "ui/money_indicator.h"

#include <gtest/gtest.h>

#include "backends/headless/headless.h"

namespace eh {
namespace {

struct Counter {
  HeadlessPlatform p;
  Ref<MoneyIndicator> money;
  Ref<Object> second;
  Counter() {
    p.engine().RegisterScene("t", [this](Scene& s) {
      Object* o = s.CreateObject("Money");
      o->transform().localScale = Vec3(2.f, 3.f, 1.f);
      money = o->AddComponent<MoneyIndicator>();
      Object* extra = s.CreateObject("SecondMoney");
      extra->AddComponent<MoneyIndicator>();
      second = extra;
    });
    p.engine().LoadScene("t");
    p.Step(1);
  }
  Vec3 scale() const { return money->transform().localScale; }
};

TEST(MoneyIndicatorTest, PopJumpsAndReturnsLinearlyInHalfASecond) {
  Counter c;
  EXPECT_TRUE(c.second == nullptr);
  EXPECT_EQ(c.money->initialScale, Vec2(2.f, 3.f));
  EXPECT_EQ(c.scale(), Vec3(2.f, 3.f, 0.f));  // resting, depth written as 0
  c.money->Pop();
  c.p.Step(1);
  // The peak is a quarter above rest, 2 x 1.25 = 2.5 and 3 x 1.25 = 3.75.
  EXPECT_NEAR(c.scale().x, 2.5f, 1e-5f);
  EXPECT_NEAR(c.scale().y, 3.75f, 1e-5f);
  EXPECT_EQ(c.scale().z, 0.f);
  c.p.Step(15);  // a quarter of a second later: half-way back
  EXPECT_NEAR(c.scale().x, 2.25f, 1e-3f);
  c.p.Step(15);
  EXPECT_NEAR(c.scale().x, 2.f, 1e-4f);
  c.p.Step(1);
  EXPECT_EQ(c.scale(), Vec3(2.f, 3.f, 0.f));
  EXPECT_EQ(c.money->lerpTime, 0.f);
}

TEST(MoneyIndicatorTest, TwoPopsInOneFrameGiveOneFullPop) {
  Counter c;
  c.money->Pop();
  c.money->Pop();
  c.p.Step(1);
  EXPECT_NEAR(c.scale().x, 2.5f, 1e-5f);
  // One frame takes 2/60 off lerpTime, so 30 frames use up the whole 1. A sum of both pops would
  // have shown 3.0 above.
  EXPECT_NEAR(c.money->lerpTime, 1.f - 2.f / 60.f, 1e-5f);
}

}  // namespace
}  // namespace eh
