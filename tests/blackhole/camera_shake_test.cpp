/*
 * Checks that a camera shake moves its object around a rest position by a bounded offset and then
 * puts it back exactly. The time left drives everything: the offset may reach 0.7 times that time,
 * with the time capped at 1 s, so a shake holds full strength until its last second and then
 * fades. Tests start a shake through AddShake or by writing the duration, then step 60 frames a
 * second and measure the distance from rest.
 */
#include "blackhole/camera_shake.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "backends/headless/headless.h"

namespace eh {
namespace {

const Vec3 kRest(3.f, 4.f, 5.f);

struct ShakeScene {
  HeadlessPlatform p;
  Ref<CameraShake> shake;
  ShakeScene() {
    p.engine().RegisterScene("t", [this](Scene& s) {
      Object* o = s.CreateObject("CameraHolder");
      o->transform().localPosition = kRest;
      shake = o->AddComponent<CameraShake>();
    });
    p.engine().LoadScene("t");
    p.Step(1);
  }
  float offset() const { return glm::length(shake->transform().localPosition - kRest); }
};

TEST(CameraShakeTest, ShortShakeIsWeakAndEndsAtRest) {
  ShakeScene t;
  EXPECT_EQ(t.shake->originalPos, kRest);
  t.shake->AddShake(0.3f);
  float largest = 0.f;
  int frames = 0;
  while (t.shake->shakeDuration > 0.f && frames < 100) {
    // The bound is taken before the step because the step itself uses up time. With 0.3 s left it
    // is 0.3 x 0.7 = 0.21.
    const float bound = std::min(t.shake->shakeDuration, 1.f) * 0.7f;
    t.p.Step(1);
    ++frames;
    EXPECT_LE(t.offset(), bound + 1e-5f);
    largest = std::max(largest, t.offset());
  }
  EXPECT_NEAR(frames, 18, 1);  // 0.3 s of frames
  EXPECT_GT(largest, 0.f);
  t.p.Step(1);
  EXPECT_EQ(t.shake->transform().localPosition, kRest);
  EXPECT_EQ(t.shake->shakeDuration, 0.f);
}

TEST(CameraShakeTest, LongShakeKeepsFullStrengthUntilTheLastSecond) {
  ShakeScene t;
  t.shake->shakeDuration = 3.f;
  float largestEarly = 0.f;
  // 110 frames take 1.83 s and leave 1.17 s, still above the last second, so the bound stays at
  // 0.7.
  for (int i = 0; i < 110; ++i) {  // the first ~1.8 s
    t.p.Step(1);
    EXPECT_LE(t.offset(), 0.7f + 1e-5f);
    largestEarly = std::max(largestEarly, t.offset());
  }
  EXPECT_GT(largestEarly, 0.6f);  // full-strength shakes come close to 0.7
  // 3 - 1.83 - 1 leaves about 0.17 s, inside the range asserted below.
  t.p.StepSeconds(1.0);
  // Now well into the fading second.
  const float left = t.shake->shakeDuration;
  ASSERT_GT(left, 0.f);
  ASSERT_LT(left, 0.3f);
  t.p.Step(1);
  EXPECT_LE(t.offset(), left * 0.7f + 1e-5f);
  t.p.StepSeconds(0.5);
  EXPECT_EQ(t.shake->transform().localPosition, kRest);
}

TEST(CameraShakeTest, AddShakeReplacesTheTimeLeft) {
  ShakeScene t;
  t.shake->AddShake(2.f);
  t.p.StepSeconds(0.5);
  // 1.5 s are still left here; adding would give 1.6 and keeping the longer would give 1.5, but
  // the result must be 0.1.
  t.shake->AddShake(0.1f);
  EXPECT_FLOAT_EQ(t.shake->shakeDuration, 0.1f);
}

}  // namespace
}  // namespace eh
