// Analytics started at the first frame of every main scene; the frame counter's one-second windows.
#include <gtest/gtest.h>

#include <string>

#include "backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "services/analytics_runner.h"
#include "services/fps_counter.h"

namespace eh {
namespace {

TEST(AnalyticsStart, InitialisesAtTheFirstFrameOfEveryFreshMain) {
  HeadlessPlatform p;
  p.engine().RegisterScene("Main", [](Scene& s) {
    s.CreateObject("Analytics")->AddComponent<AnalyticsRunner>();
  });
  p.engine().LoadScene("Main");
  EXPECT_EQ(p.analytics().initializeCount(), 0);  // not on creation
  p.Step(1);
  EXPECT_EQ(p.analytics().initializeCount(), 1);
  p.Step(30);
  EXPECT_EQ(p.analytics().initializeCount(), 1);  // once per scene, not per frame
  // The main scene starts again after a Big Bang: its runner initialises again.
  p.engine().LoadScene("Main");
  p.Step(5);
  EXPECT_EQ(p.analytics().initializeCount(), 2);
  EXPECT_EQ(p.analytics().TakeCalls(), (std::vector<std::string>{"Initialize", "Initialize"}));
}

struct FpsScene {
  explicit FpsScene(double frameDelta) : p(Options(frameDelta)) {
    p.engine().RegisterScene("t", [this](Scene& s) {
      Object* o = s.CreateObject("Fps");
      label = o->AddComponent<Text>();
      label->text = "FPS";
      counter = o->AddComponent<FPSCounter>();
      counter->text = label.get();
    });
    p.engine().LoadScene("t");
  }
  static HeadlessOptions Options(double frameDelta) {
    HeadlessOptions o;
    o.frameDelta = frameDelta;
    return o;
  }
  // Steps until the label changes; returns the frames stepped (or -1).
  int FramesUntilLabelChanges(int limit) {
    const std::string before = label->text;
    for (int i = 1; i <= limit; ++i) {
      p.Step(1);
      if (label->text != before) return i;
    }
    return -1;
  }
  HeadlessPlatform p;
  Ref<Text> label;
  Ref<FPSCounter> counter;
};

TEST(FrameCounter, ShowsAboutSixtyOnceASecondAtSixtyFramesPerSecond) {
  FpsScene scene(1.0 / 60.0);
  // 60 samples make a second; the label changes in the frame after.
  const int first = scene.FramesUntilLabelChanges(200);
  EXPECT_GE(first, 60);
  EXPECT_LE(first, 62);
  EXPECT_NEAR(std::stof(scene.label->text), 60.f, 0.01f);
  EXPECT_TRUE(scene.counter->frames.empty());
  EXPECT_FLOAT_EQ(scene.counter->time, 0.f);

  scene.label->text = "marker";
  const int second = scene.FramesUntilLabelChanges(200);
  EXPECT_GE(second, 60);
  EXPECT_LE(second, 62);
  EXPECT_NEAR(std::stof(scene.label->text), 60.f, 0.01f);
}

TEST(FrameCounter, LabelKeepsTheSceneTextUntilASecondOfGameTimeHasPassed) {
  FpsScene scene(1.0 / 30.0);
  scene.p.Step(29);
  EXPECT_EQ(scene.label->text, "FPS");
  EXPECT_EQ(scene.counter->frames.size(), 29u);
  const int more = scene.FramesUntilLabelChanges(10);
  EXPECT_GE(more, 1);
  EXPECT_LE(more, 3);
  EXPECT_NEAR(std::stof(scene.label->text), 30.f, 0.01f);
}

TEST(FrameCounter, WindowIsGameTimeWhileSamplesUseRealFrameTime) {
  FpsScene scene(1.0 / 60.0);
  scene.p.engine().time().timeScale = 0.5f;
  // Half-speed game time: a window takes two real seconds, the rate stays 60.
  const int frames = scene.FramesUntilLabelChanges(300);
  EXPECT_GE(frames, 120);
  EXPECT_LE(frames, 122);
  EXPECT_NEAR(std::stof(scene.label->text), 60.f, 0.01f);
}

}  // namespace
}  // namespace eh
