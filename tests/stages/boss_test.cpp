#include "stages/boss.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "stages/boss_particles.h"
#include "support/stages_fixture.h"

namespace eh::test {
namespace {

constexpr float kUpper = 1500.f;  // screen is 1080 x 1920: the upper half starts above 960
constexpr float kLower = 400.f;

class BossTest : public StagesTest {
 protected:
  // Loads the scene and buys the size upgrade up to the first boss.
  Boss* StartFight(BossDesc desc = {}) {
    MakeBossTemplate(desc);
    Load();
    platform.Step(1);
    for (int i = 0; i < 3; ++i) BuySize();
    platform.haptics().TakeRequests();
    return FindBoss();
  }
  int Count(int ms) {
    const auto& r = platform.haptics().requests();
    return static_cast<int>(std::count(r.begin(), r.end(), ms));
  }
  int ActiveLook(const Boss& boss) {
    int active = -1;
    for (size_t i = 0; i < boss.damageStages.size(); ++i) {
      if (boss.damageStages[i].mesh->object().activeSelf()) {
        if (active >= 0) return -2;  // more than one look showing
        active = static_cast<int>(i);
      }
    }
    return active;
  }
};

TEST_F(BossTest, FullFightFromSpawnToDefeatedBossRoutine) {
  Ref<Boss> boss = StartFight();
  ASSERT_TRUE(boss);
  ASSERT_TRUE(spawner->isOnBossFight);
  // The stage bar names the stage being left and the boss's stage until the boss falls.
  EXPECT_EQ(bar->curIcon->sprite, "stage0");
  EXPECT_EQ(bar->nextIcon->sprite, "stage1");
  const size_t spawnedBefore = spawner->spawnedObjectList.size();
  const int savesBefore = static_cast<MemoryStore&>(store()).saveCount();

  // Touches in the lower half never hurt the boss, taps or swipes.
  Tap({540.f, kLower});
  platform.touches().Down(0, {100.f, kLower});
  for (int i = 0; i < 30; ++i) {
    platform.touches().Move(0, {100.f + 30.f * static_cast<float>(i), kLower});
    platform.Step(1);
  }
  platform.touches().Up(0);
  platform.Step(1);
  EXPECT_EQ(boss->health, 100);

  // Taps in the upper half: one hit each once the cool-down is over.
  for (int i = 0; i < 99; ++i) Tap({540.f, kUpper});
  EXPECT_EQ(boss->health, 1);
  EXPECT_EQ(ActiveLook(*boss), 2);
  EXPECT_EQ(Count(5), 99);
  EXPECT_EQ(Count(40), 2);  // one per change of look
  EXPECT_EQ(boss->animator->TriggerCount("Pop"), 99);
  EXPECT_NEAR(boss->transform().position().z, 150.f, 1.f);  // glided to its point
  // Spawning stays paused for the whole fight.
  EXPECT_EQ(spawner->spawnedObjectList.size(), spawnedBefore);

  Tap({540.f, kUpper});
  EXPECT_EQ(boss->health, 0);
  EXPECT_EQ(boss->moveToPos, nullptr);
  EXPECT_TRUE(boss->brokenParticles->activeSelf());
  EXPECT_EQ(ActiveLook(*boss), -1);
  EXPECT_EQ(Count(15), 1);
  EXPECT_TRUE(spawner->isOnBossFight);

  // Hits after the defeat do nothing.
  platform.haptics().TakeRequests();
  boss->TakeDamage(1);
  Tap({540.f, kUpper});
  EXPECT_EQ(boss->health, 0);
  EXPECT_TRUE(platform.haptics().requests().empty());

  // The boss goes timeToDestruction (3 s) after the defeat and hands over.
  int frames = 0;
  while (boss && frames < 400) {
    platform.Step(1);
    ++frames;
  }
  EXPECT_FALSE(boss);
  EXPECT_NEAR(frames + 1 + 6 + 7, 180, 2);  // counted from the defeating tap
  EXPECT_FALSE(spawner->isOnBossFight);
  EXPECT_EQ(store().GetInt("LastUnlockedStage", -1), 3);
  EXPECT_GT(static_cast<MemoryStore&>(store()).saveCount(), savesBefore);
  EXPECT_EQ(bar->animator->TriggerCount("Run"), 1);
  EXPECT_EQ(bar->curIcon->sprite, "stage1");  // the bar moves on to the next pair
  EXPECT_EQ(bar->nextIcon->sprite, "stage2");
  EXPECT_TRUE(gameCamera->isInBossFight);
  platform.StepSeconds(0.9);
  EXPECT_TRUE(gameCamera->isInBossFight);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
  platform.StepSeconds(0.2);
  EXPECT_FALSE(gameCamera->isInBossFight);
  platform.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);  // reset 1.5 s after the full report

  // The fight took longer than 10 s: the first object spawned after it is a pop culture one.
  platform.StepSeconds(1.0);
  ASSERT_GT(spawner->spawnedObjectList.size(), spawnedBefore);
  EXPECT_EQ(spawner->spawnedObjectList[spawnedBefore]->name, "pop");

  // The next purchase measures progress from the stage just beaten.
  BuySize();
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.f / 3.f);

  // The second boss: framed for its own stage, and no tutorial this time.
  tutorial->dialogText->text = "untouched";
  BuySize();
  BuySize();
  EXPECT_TRUE(spawner->isOnBossFight);
  ASSERT_EQ(scene().FindAll<Boss>().size(), 1u);
  EXPECT_EQ(tutorial->dialogText->text, "untouched");
  platform.StepSeconds(0.6);
  EXPECT_NEAR(camera->orthographicSize, 100.f + 1.6f * 36.f, 1e-3f);  // L 6, stage level 6
}

// The upper half starts above the integer half of the screen height.
TEST_F(BossTest, UpperHalfStartsAboveTheIntegerHalfOfTheScreen) {
  struct Case {
    int screenHeight;
    float y;
    int hits;
  };
  for (Case c : {Case{1920, 960.f, 0}, Case{1920, 960.5f, 1}, Case{1001, 500.f, 0},
                 Case{1001, 500.5f, 1}}) {
    SCOPED_TRACE(testing::Message() << c.screenHeight << " " << c.y);
    Ref<Boss> boss = StartFight();
    ASSERT_TRUE(boss);
    engine().input().SetScreenSize(1080, c.screenHeight);
    Tap({540.f, c.y});
    EXPECT_EQ(100 - boss->health, c.hits);
  }
}

// One steady slide after the touch-down: a hit per full stretch, measured afresh
// at each attempt, so stretches made during the cool-down are lost.
TEST_F(BossTest, SwipeHitsPerStretch) {
  struct Case {
    float pixelsPerFrame;
    int frames;
    int hits;
  };
  for (Case c : {Case{10.f, 60, 4}, Case{200.f, 3, 1}, Case{0.f, 60, 1}}) {
    SCOPED_TRACE(c.pixelsPerFrame);
    Ref<Boss> boss = StartFight();
    ASSERT_TRUE(boss);
    platform.touches().Down(0, {100.f, kUpper});
    platform.Step(1);
    for (int i = 1; i <= c.frames; ++i) {
      platform.touches().Move(0, {100.f + c.pixelsPerFrame * static_cast<float>(i), kUpper});
      platform.Step(1);
    }
    platform.touches().Up(0);
    platform.Step(10);
    EXPECT_EQ(100 - boss->health, c.hits);
  }
}

TEST_F(BossTest, CrossingTwoThresholdsAtOnceShowsTheLaterLookWithOneShakeAndVibration) {
  Ref<Boss> boss = StartFight({.thresholds = {0, 1, 2}});
  ASSERT_TRUE(boss);
  boss->TakeDamage(3);
  EXPECT_EQ(ActiveLook(*boss), 2);
  EXPECT_EQ(platform.haptics().requests(), (std::vector<int>{5, 40}));
  EXPECT_FLOAT_EQ(shake->shakeDuration, 1.f);
  EXPECT_EQ(boss->meshRenderer.get(), boss->damageStages[2].mesh.get());
}

TEST_F(BossTest, TintsTowardsRedOnItsOwnMaterial) {
  Ref<Boss> boss = StartFight();
  ASSERT_TRUE(boss);
  EXPECT_EQ(boss->initialColor, kBossBlue);
  for (int i = 0; i < 50; ++i) Tap({540.f, kUpper});
  ASSERT_EQ(boss->health, 50);
  const Color c = boss->meshRenderer->material->GetColor("_Color");
  EXPECT_NEAR(c.r, 0.5f, 1e-5f);
  EXPECT_NEAR(c.g, 0.f, 1e-5f);
  EXPECT_NEAR(c.b, 0.5f, 1e-5f);
  EXPECT_NEAR(c.a, 1.f, 1e-5f);
  // The shared material (which outlives the scene) keeps its colour.
  EXPECT_EQ(engine().materials().Find("bossMat")->GetColor("_Color"), kBossBlue);
}

TEST_F(BossTest, BrokenPiecesSpiralIntoTheCentreAndShrink) {
  Ref<Boss> boss = StartFight({.health = 1, .pieceSpeed = 3.f});
  ASSERT_TRUE(boss);
  platform.StepSeconds(4.0);  // glides to its point first
  Tap({540.f, kUpper}, 1);
  ASSERT_EQ(boss->health, 0);
  std::vector<Ref<BossParticles>> pieces;
  for (BossParticles* p : scene().FindAll<BossParticles>()) pieces.emplace_back(p);
  ASSERT_EQ(pieces.size(), 2u);
  for (auto& p : pieces) {
    EXPECT_GE(p->delayToStart, 0.f);
    EXPECT_LE(p->delayToStart, 1.f);
  }
  platform.StepSeconds(1.5);
  for (auto& p : pieces) {
    const Vec3 at = p->transform().position();
    const float d = glm::length(at);
    EXPECT_LT(d, 170.f);
    EXPECT_NEAR(at.y, 0.f, 1e-3f);
    EXPECT_TRUE(p->didStartToShrink);
    EXPECT_LT(p->transform().localScale.x, 4.f);
  }
  platform.StepSeconds(1.3);
  for (auto& p : pieces) {
    EXPECT_NEAR(glm::length(p->transform().position()), 0.f, 1e-3f);
    EXPECT_NEAR(p->transform().localScale.x, 0.f, 1e-3f);
  }
}

}  // namespace
}  // namespace eh::test
