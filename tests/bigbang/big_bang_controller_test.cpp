// The Big Bang show: the bands, the growing visual, the shake and vibration
// ramps, the "Run" animation at 1.5 s, the haptics switch and the "t" shortcut.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backends/headless/headless.h"
#include "bigbang/big_bang_controller.h"
#include "blackhole/camera_shake.h"
#include "blackhole/player_controller.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "ui/options.h"

namespace eh {
namespace {

const Vec2 kUpperStart{50.f, 200.f};
const Vec2 kLowerStart{-20.f, 100.f};
const Vec3 kVisualStart{1.f, 2.f, 3.f};

// The smallest main scene the show needs: the options (haptics), the black hole
// with its Big Bang visual, the camera shake, the two bands and the controller.
struct ShowScene {
  explicit ShowScene(bool hapticsOn) {
    p.store().SetInt("isHapticsEnabled", hapticsOn ? 1 : 0);
    p.engine().RegisterScene("Main", [this](Scene& s) {
      s.CreateObject("Options")->AddComponent<Options>();

      // The black hole's own set-up is not under test: its component sits on an
      // inactive object and is made the singleton by hand.
      Object* hole = s.CreateObject("BlackHole");
      hole->SetActive(false);
      player = hole->AddComponent<PlayerController>();
      visual = &s.CreateObject("BigBangVisual")->transform();
      visual->localScale = kVisualStart;
      player->blackHoleBigBangAnimator = visual.get();

      shake = s.CreateObject("Camera")->AddComponent<CameraShake>();
      upper = s.CreateObject("UpperUI")->AddComponent<UIRect>();
      upper->anchoredPosition = kUpperStart;
      lower = s.CreateObject("LowerUI")->AddComponent<UIRect>();
      lower->anchoredPosition = kLowerStart;

      Object* bang = s.CreateObject("BigBang");
      animator = bang->AddComponent<Animator>();
      controller = bang->AddComponent<BigBangController>();
      controller->animator = animator.get();
      controller->upperUI = upper.get();
      controller->lowerUI = lower.get();
    });
    p.engine().LoadScene("Main");
    PlayerController::instance = player.get();
    p.Step(1);
  }

  HeadlessPlatform p;
  Ref<PlayerController> player;
  Ref<Transform> visual;
  Ref<CameraShake> shake;
  Ref<UIRect> upper, lower;
  Ref<Animator> animator;
  Ref<BigBangController> controller;
};

TEST(BigBangShow, FirstStepRunsAtOnceAndMovesNothing) {
  ShowScene scene(true);
  scene.p.haptics().TakeRequests();
  scene.controller->Bang();

  EXPECT_EQ(scene.upper->anchoredPosition, kUpperStart);
  EXPECT_EQ(scene.lower->anchoredPosition, kLowerStart);
  EXPECT_EQ(scene.visual->localScale, kVisualStart);
  EXPECT_FLOAT_EQ(scene.shake->shakeDuration, 1.f);
  EXPECT_FLOAT_EQ(scene.shake->shakeAmount, 0.f);
  ASSERT_EQ(scene.p.haptics().requests().size(), 1u);
  EXPECT_EQ(scene.p.haptics().requests()[0], 0);
  EXPECT_EQ(scene.animator->TriggerCount("Run"), 0);
}

TEST(BigBangShow, BandsEaseFasterAndFasterToTheirHeightsWithinASecond) {
  ShowScene scene(true);
  scene.controller->Bang();

  std::vector<float> upperY{scene.upper->anchoredPosition.y};
  for (int frame = 0; frame < 58; ++frame) {
    scene.p.Step(1);
    upperY.push_back(scene.upper->anchoredPosition.y);
    EXPECT_FLOAT_EQ(scene.upper->anchoredPosition.x, kUpperStart.x);
    EXPECT_FLOAT_EQ(scene.lower->anchoredPosition.x, kLowerStart.x);
  }
  // Always heading down, speeding up at first, and close to the height well
  // before the second is over.
  EXPECT_GT(upperY[10], -250.f);
  EXPECT_NEAR(upperY.back(), -300.f, 0.01f);
  EXPECT_NEAR(scene.lower->anchoredPosition.y, -400.f, 0.01f);
  for (size_t i = 1; i < upperY.size(); ++i) EXPECT_LE(upperY[i], upperY[i - 1]) << "frame " << i;
  for (size_t i = 2; i < 8; ++i) {
    EXPECT_GT(upperY[i - 1] - upperY[i], upperY[i - 2] - upperY[i - 1]) << "frame " << i;
  }

  scene.p.Step(4);  // just past one second
  EXPECT_EQ(scene.upper->anchoredPosition, Vec2(kUpperStart.x, -300.f));
  EXPECT_EQ(scene.lower->anchoredPosition, Vec2(kLowerStart.x, -400.f));
}

TEST(BigBangShow, RunFiresAtOneAndAHalfSeconds) {
  ShowScene scene(true);
  scene.controller->Bang();
  scene.p.Step(88);
  EXPECT_EQ(scene.animator->TriggerCount("Run"), 0);
  scene.p.Step(3);
  EXPECT_EQ(scene.animator->TriggerCount("Run"), 1);
  scene.p.StepSeconds(6.0);
  EXPECT_EQ(scene.animator->TriggerCount("Run"), 1);
}

TEST(BigBangShow, VisualGrowsLinearlyToNineOverFiveSeconds) {
  ShowScene scene(true);
  scene.controller->Bang();
  scene.p.StepSeconds(2.5);
  const Vec3 halfway = kVisualStart + (Vec3(9.f) - kVisualStart) * 0.5f;
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(scene.visual->localScale[axis], halfway[axis], 0.05f);
  EXPECT_NEAR(scene.shake->shakeAmount, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(scene.shake->shakeDuration, 1.f);

  scene.p.StepSeconds(2.5);
  scene.p.Step(2);
  EXPECT_EQ(scene.visual->localScale, Vec3(9.f));
}

TEST(BigBangShow, ShakeRampsToFullAndOutlastsTheRampByAboutASecond) {
  ShowScene scene(true);
  scene.controller->Bang();
  scene.p.StepSeconds(5.0);
  scene.p.Step(2);
  const float amountAtEnd = scene.shake->shakeAmount;
  EXPECT_GT(amountAtEnd, 0.99f);
  EXPECT_LE(amountAtEnd, 1.f);
  // The routine is over: the strength stays and the duration runs down.
  scene.p.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(scene.shake->shakeAmount, amountAtEnd);
  EXPECT_NEAR(scene.shake->shakeDuration, 0.5f, 0.05f);
  scene.p.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(scene.shake->shakeDuration, 0.f);
}

TEST(BigBangShow, OnePulsePerFrameGrowingFromZeroToTenMilliseconds) {
  ShowScene scene(true);
  scene.p.haptics().TakeRequests();
  scene.controller->Bang();
  scene.p.StepSeconds(6.0);

  const std::vector<int> pulses = scene.p.haptics().TakeRequests();
  // About five seconds of frames, one pulse each.
  EXPECT_GE(pulses.size(), 300u);
  EXPECT_LE(pulses.size(), 302u);
  EXPECT_EQ(pulses.front(), 0);
  EXPECT_TRUE(std::is_sorted(pulses.begin(), pulses.end()));
  EXPECT_GE(pulses.back(), 9);
  EXPECT_LE(pulses.back(), 10);
  // A little past halfway, f is just above 0.5: 5 ms.
  EXPECT_EQ(pulses[160], 5);
}

// With haptics off nothing vibrates and the rest of the show is the same.
TEST(BigBangShow, HapticsSwitchOnlyChangesTheVibration) {
  struct Outcome {
    size_t pulses;
    Vec2 upper, lower;
    Vec3 scale;
    float shakeAmount;
    int runs;
  };
  auto play = [](bool hapticsOn) {
    ShowScene scene(hapticsOn);
    scene.p.haptics().TakeRequests();
    scene.controller->Bang();
    scene.p.StepSeconds(5.5);
    return Outcome{scene.p.haptics().requests().size(), scene.upper->anchoredPosition,
                   scene.lower->anchoredPosition, scene.visual->localScale,
                   scene.shake->shakeAmount, scene.animator->TriggerCount("Run")};
  };
  const Outcome on = play(true);
  const Outcome off = play(false);
  EXPECT_GT(on.pulses, 0u);
  EXPECT_EQ(off.pulses, 0u);
  EXPECT_EQ(off.upper, on.upper);
  EXPECT_EQ(off.lower, on.lower);
  EXPECT_EQ(off.scale, on.scale);
  EXPECT_FLOAT_EQ(off.shakeAmount, on.shakeAmount);
  EXPECT_EQ(off.runs, 1);
  EXPECT_EQ(on.runs, 1);
}

TEST(BigBangShow, KeyTPlaysTheShowAloneWithoutPrestigeOrSceneChange) {
  ShowScene scene(true);
  scene.p.engine().input().PressKey("t");
  scene.p.Step(1);
  scene.p.StepSeconds(6.5);
  EXPECT_EQ(scene.animator->TriggerCount("Run"), 1);
  EXPECT_EQ(scene.upper->anchoredPosition.y, -300.f);
  EXPECT_EQ(scene.visual->localScale, Vec3(9.f));
  EXPECT_EQ(scene.p.engine().scene().name(), "Main");
  EXPECT_FALSE(scene.p.store().HasKey("prestigeLevel"));
}

TEST(BigBangShow, SecondControllerDestroysItsOwnObject) {
  ShowScene scene(true);
  Object* extra = scene.p.engine().scene().CreateObject("SecondBigBang");
  Ref<BigBangController> second = extra->AddComponent<BigBangController>();
  Ref<Object> extraRef = extra;
  scene.p.Step(1);
  EXPECT_TRUE(extraRef == nullptr);
  EXPECT_TRUE(second == nullptr);
  EXPECT_EQ(BigBangController::instance.get(), scene.controller.get());
}

}  // namespace
}  // namespace eh
