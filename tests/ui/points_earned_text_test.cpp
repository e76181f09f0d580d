/*
 * Checks the reward text that leaves its object when shown, hangs flat above it and goes after
 * five seconds. RewardScene builds a turned planet with the text as its child, and three stages. A
 * test sets lastUnlockedStage before ShowText, because the scale is picked during that call.
 */
#include "ui/points_earned_text.h"

#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "stages/object_spawn_manager.h"

namespace eh {
namespace {

struct RewardScene {
  HeadlessPlatform p;
  Ref<ObjectSpawnManager> stages;
  Ref<PointsEarnedText> reward;
  Ref<Object> obstacle;
  RewardScene() {
    p.engine().RegisterScene("t", [this](Scene& s) {
      stages = s.CreateObject("Stages")->AddComponent<ObjectSpawnManager>();
      stages->stages = {{nullptr, 0}, {nullptr, 10}, {nullptr, 20}};
      Object* o = s.CreateObject("Planet");
      o->transform().localPosition = Vec3(30.f, 5.f, -40.f);
      o->transform().localRotation = AngleAxis(35.f, Vec3(0.f, 1.f, 0.f));
      obstacle = o;
      Object* textObj = s.CreateObject("RewardText", &o->transform());
      // This offset must not show in the result: the text ends over the planet's own x and z, 30
      // and -40, not beside them.
      textObj->transform().localPosition = Vec3(1.f, 2.f, 3.f);
      textObj->transform().localScale = Vec3(7.f);
      auto* r = textObj->AddComponent<PointsEarnedText>();
      r->text = textObj->AddComponent<Text>();
      r->scaleByStage = {2.f, 3.f};
      reward = r;
    });
    p.engine().LoadScene("t");
    p.Step(1);
  }
};

TEST(PointsEarnedTextTest, FloatsFlatAboveItsObjectAndGoesAfterFiveSeconds) {
  RewardScene t;
  // Stage 10 is entry 1 of the stages, so the scale is scaleByStage[1] = 3.
  t.stages->lastUnlockedStage = 10;
  t.reward->ShowText(1500);
  Transform& tr = t.reward->transform();
  EXPECT_EQ(t.reward->text->text, "+1.5K$");
  EXPECT_EQ(tr.parent(), nullptr);
  EXPECT_EQ(tr.position(), Vec3(30.f, 1000.f, -40.f));
  const Quat flat = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(tr.rotation(), flat)), 1.f, 1e-5f);
  EXPECT_EQ(tr.localScale, Vec3(3.f));
  // It no longer follows the obstacle.
  t.obstacle->transform().localPosition = Vec3(0.f);
  t.p.StepSeconds(4.9);
  ASSERT_TRUE(t.reward != nullptr);
  EXPECT_EQ(tr.position(), Vec3(30.f, 1000.f, -40.f));
  // 4.9 + 0.2 = 5.1 seconds, just past the end. The reference tr dies with the text and must not
  // be used below.
  t.p.StepSeconds(0.2);
  EXPECT_TRUE(t.reward == nullptr);
  EXPECT_TRUE(t.obstacle != nullptr);
}

TEST(PointsEarnedTextTest, ScaleStaysForAStageWithoutAnEntry) {
  const int stagesWithoutScale[] = {5, 20};  // no stage entry; an entry past scaleByStage
  for (int stage : stagesWithoutScale) {
    RewardScene t;
    t.stages->lastUnlockedStage = stage;
    t.reward->ShowText(7);
    EXPECT_EQ(t.reward->text->text, "+7$");
    EXPECT_EQ(t.reward->transform().lossyScale(), Vec3(7.f)) << stage;
  }
}

}  // namespace
}  // namespace eh
