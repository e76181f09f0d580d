/*
 * Drives an Animator through an engine stepped by hand and checks what its clips do to scale,
 * position, alpha and draw offset. A test adds clips, fires them by trigger name and runs a set
 * number of frames, then reads the animated object. Clips write to components on the Animator's
 * own object, so a test adds the UIRect or CanvasGroup its clip needs before firing it.
 */
#include "platform/animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"

namespace eh {
namespace {

// At 0.01 s a frame, a 0.1 s clip takes 10 frames. Tests that wait for an end run at least one
// frame more, so that rounding in the summed time cannot decide the result.
constexpr double kDt = 0.01;

// Records the names delivered by CallByName.
class EventSink : public Component {
 public:
  std::vector<std::string> calls;
  bool CallByName(std::string_view name) override {
    calls.emplace_back(name);
    // Returning true does not keep the event from other components: with two sinks on one object,
    // both get it.
    return true;
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  // The registered scene is empty; the object is added to the live scene, so it has to come after
  // LoadScene.
  void SetUp() override {
    engine.RegisterScene("t", [](Scene&) {});
    engine.LoadScene("t");
    obj = engine.scene().CreateObject("Animated");
    anim = obj->AddComponent<Animator>();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kDt);
  }
  // Finish setting up the returned clip before adding another: a later push_back may move the
  // stored clips and leave this reference dangling.
  AnimationClip& AddClip(std::string trigger, AnimationClip::Kind kind, float duration) {
    AnimationClip c;
    c.trigger = std::move(trigger);
    c.kind = kind;
    c.duration = duration;
    anim->clips.push_back(c);
    return anim->clips.back();
  }
  Vec3 scale() const { return obj->transform().localScale; }

  Engine engine{Services{}};
  Object* obj = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggersAreRecordedAndTaken) {
  AddClip("Pop", AnimationClip::Kind::ScalePop, 0.1f);
  anim->SetTrigger("Pop");
  // A name without a clip is still recorded, in order with the others.
  anim->SetTrigger("Unknown");
  anim->SetTrigger("Pop");
  EXPECT_EQ(anim->TriggerCount("Pop"), 2);
  EXPECT_EQ(anim->TriggerCount("Unknown"), 1);
  EXPECT_TRUE(anim->playing());
  EXPECT_EQ(anim->TakeTriggers(), (std::vector<std::string>{"Pop", "Unknown", "Pop"}));
  EXPECT_TRUE(anim->receivedTriggers().empty());
}

TEST_F(AnimatorTest, ScalePopPeaksAtHalfTimeAndNeverCompounds) {
  AddClip("Pop", AnimationClip::Kind::ScalePop, 0.2f).peak = 1.5f;
  obj->transform().localScale = Vec3(2.f);
  anim->SetTrigger("Pop");
  // 10 frames are 0.1 s, half of the clip: 2 x 1.5 = 3.
  Run(10);
  EXPECT_NEAR(scale().x, 3.f, 1e-3f);
  EXPECT_NEAR(scale().z, 3.f, 1e-3f);

  // Popping again mid-pop restarts from the same rest scale.
  anim->SetTrigger("Pop");
  Run(5);
  EXPECT_GT(scale().x, 2.f);
  // Fired while the scale is above 2. If the current scale were taken as the rest scale, the pop
  // would end above 2 instead of exactly on it.
  anim->SetTrigger("Pop");
  Run(25);
  EXPECT_FALSE(anim->playing());
  EXPECT_EQ(scale(), Vec3(2.f));

  // A scale set between pops becomes the new rest scale.
  obj->transform().localScale = Vec3(4.f, 1.f, 4.f);
  anim->SetTrigger("Pop");
  // The peak multiplies each axis of the new rest scale: 4 x 1.5 = 6 and 1 x 1.5 = 1.5.
  Run(10);
  EXPECT_NEAR(scale().x, 6.f, 1e-3f);
  EXPECT_NEAR(scale().y, 1.5f, 1e-3f);
  Run(15);
  EXPECT_EQ(scale(), Vec3(4.f, 1.f, 4.f));
}

TEST_F(AnimatorTest, SlideFadeAndScaleEaseToExactEnds) {
  auto* rect = obj->AddComponent<UIRect>();
  auto* group = obj->AddComponent<CanvasGroup>();
  AnimationClip& slide = AddClip("OpenCanvas", AnimationClip::Kind::Slide, 0.1f);
  slide.from = Vec2(0.f, -1000.f);
  slide.to = Vec2(0.f, 200.f);
  AnimationClip& fade = AddClip("Show", AnimationClip::Kind::Fade, 0.1f);
  fade.fromAlpha = 1.f;
  fade.toAlpha = 0.25f;
  AnimationClip& grow = AddClip("Upgraded", AnimationClip::Kind::Scale, 0.1f);
  grow.fromScale = Vec3(0.f);
  grow.toScale = Vec3(1.f, 2.f, 3.f);

  anim->SetTrigger("OpenCanvas");
  EXPECT_EQ(rect->anchoredPosition, Vec2(0.f, -1000.f));  // starts at `from` at once
  Run(5);
  EXPECT_NEAR(rect->anchoredPosition.y, -400.f, 1.f);  // symmetric ease: half way at half time
  Run(3);
  EXPECT_GT(rect->anchoredPosition.y, -400.f);
  // 11 frames in all, just past the 0.1 s; the end value is then exact, not merely near.
  Run(3);
  EXPECT_EQ(rect->anchoredPosition, Vec2(0.f, 200.f));

  anim->SetTrigger("Show");
  Run(2);
  EXPECT_LT(group->alpha, 1.f);
  EXPECT_GT(group->alpha, 0.25f);
  Run(10);
  EXPECT_EQ(group->alpha, 0.25f);

  anim->SetTrigger("Upgraded");
  Run(11);
  EXPECT_EQ(scale(), Vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(rect->anchoredPosition, Vec2(0.f, 200.f));  // other clips' targets untouched
}

TEST_F(AnimatorTest, RetriggerRestartsAndEndEventReachesEveryComponent) {
  auto* a = obj->AddComponent<EventSink>();
  auto* b = obj->AddComponent<EventSink>();
  AnimationClip& clip = AddClip("Run", AnimationClip::Kind::Scale, 0.1f);
  clip.toScale = Vec3(2.f);
  clip.endEvent = "OnRunDone";

  anim->SetTrigger("Run");
  Run(8);
  anim->SetTrigger("Run");  // restarts: the end is 0.1 s from here
  // 16 frames have run since the first trigger, but only 0.08 s since the second, so the clip
  // still plays and the playback that was cut short has sent no event.
  Run(8);
  EXPECT_TRUE(anim->playing());
  EXPECT_TRUE(a->calls.empty());
  Run(3);
  EXPECT_FALSE(anim->playing());
  EXPECT_EQ(a->calls, std::vector<std::string>{"OnRunDone"});
  EXPECT_EQ(b->calls, std::vector<std::string>{"OnRunDone"});
  Run(5);
  EXPECT_EQ(a->calls.size(), 1u);  // once per playback
}

TEST_F(AnimatorTest, FollowsScaledTime) {
  AnimationClip& clip = AddClip("Run", AnimationClip::Kind::Scale, 0.1f);
  clip.toScale = Vec3(2.f);
  engine.time().timeScale = 0.5f;
  anim->SetTrigger("Run");
  Run(15);  // 0.075 s of game time
  EXPECT_TRUE(anim->playing());
  // 21 frames at half speed make 0.105 s, just past the clip's 0.1 s.
  Run(6);
  EXPECT_FALSE(anim->playing());
}

TEST_F(AnimatorTest, AnotherClipCutsAPopAtItsRestScale) {
  AddClip("Pop", AnimationClip::Kind::ScalePop, 0.2f).peak = 2.f;
  AnimationClip& slide = AddClip("Show", AnimationClip::Kind::Slide, 0.1f);
  slide.to = Vec2(10.f);
  obj->AddComponent<UIRect>();
  anim->SetTrigger("Pop");
  Run(10);
  // The pop is at its peak of 2 here. A slide does not write the scale, so the trigger itself has
  // to put it back, before another frame runs.
  anim->SetTrigger("Show");
  EXPECT_EQ(scale(), Vec3(1.f));
}

TEST_F(AnimatorTest, ShakeSwingsTheDrawnElementOnlyAndComesToRest) {
  auto* rect = obj->AddComponent<UIRect>();
  rect->sizeDelta = Vec2(200.f, 100.f);
  Object* child = engine.scene().CreateObject("Label", &obj->transform());
  auto* label = child->AddComponent<UIRect>();
  AnimationClip& c = AddClip("Refused", AnimationClip::Kind::Shake, 0.4f);
  c.amplitude = 20.f;
  const Vec4 laidOut = rect->CanvasRect(1080, 1920);
  anim->SetTrigger("Refused");
  float widest = 0.f;
  // 39 frames are 0.39 s, so each check falls inside the 0.4 s shake.
  for (int i = 0; i < 39; ++i) {
    Run(1);
    widest = std::max(widest, std::fabs(rect->drawOffset.x));
    EXPECT_LE(std::fabs(rect->drawOffset.x), 20.f);
    EXPECT_EQ(rect->drawOffset.y, 0.f);
    // Children are drawn with it; layout (and so touches) stays put.
    EXPECT_EQ(label->DrawOffset(), rect->drawOffset);
    EXPECT_EQ(rect->CanvasRect(1080, 1920), laidOut);
  }
  // Without a lower bound, an element that never moved would pass the checks in the loop.
  EXPECT_GT(widest, 8.f);
  Run(5);
  EXPECT_FALSE(anim->playing());
  EXPECT_EQ(rect->drawOffset, Vec2(0.f));
  EXPECT_EQ(label->DrawOffset(), Vec2(0.f));
}

}  // namespace
}  // namespace eh
