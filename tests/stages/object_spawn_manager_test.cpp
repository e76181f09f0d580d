/*
 * Drives the obstacle spawner through a simulated scene and checks when and where it adds objects,
 * how the cap and the pop culture timer limit them, and how size purchases move the stages, the
 * progress bar and the boss. A test calls Load, often with a callback that changes the spawner's
 * settings, advances simulated time, then reads spawnedObjectList or the bar. Saved values go into
 * the store before Load, because start-up restores the stage from them. lastUnlockedStage holds
 * the size level at which the current stage begins, not an index into stages.
 */
#include "stages/object_spawn_manager.h"

#include <map>

#include <gtest/gtest.h>

#include "support/stages_fixture.h"

namespace eh::test {
namespace {

class SpawnManagerTest : public StagesTest {
 protected:
  int SpawnedNamed(const std::string& name) {
    int n = 0;
    for (auto& o : spawner->spawnedObjectList) {
      if (o && o->name == name) ++n;
    }
    return n;
  }
};

TEST_F(SpawnManagerTest, FirstAttemptOneSecondAfterFirstFrameThenOnePerSecond) {
  Load();
  // The checks sit 0.05 s to either side of a whole second, so rounding to frames cannot move an
  // attempt across them: none at 0.95 s, one at 1.05 s and 1.95 s, two at 2.05 s, four at 4.05 s.
  platform.StepSeconds(0.95);
  EXPECT_EQ(spawner->spawnedObjectList.size(), 0u);
  platform.StepSeconds(0.1);
  EXPECT_EQ(spawner->spawnedObjectList.size(), 1u);
  platform.StepSeconds(0.9);
  EXPECT_EQ(spawner->spawnedObjectList.size(), 1u);
  platform.StepSeconds(0.1);
  EXPECT_EQ(spawner->spawnedObjectList.size(), 2u);
  platform.StepSeconds(2.0);
  EXPECT_EQ(spawner->spawnedObjectList.size(), 4u);
  // Instantiated afresh at a spawn point, with identity rotation.
  Object* first = spawner->spawnedObjectList.front().get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "rock");
  EXPECT_NEAR(first->transform().position().z, 0.f, 1e-4f);
  EXPECT_NEAR(glm::length(glm::vec4(first->transform().rotation().x, first->transform().rotation().y,
                                    first->transform().rotation().z, 0.f)), 0.f, 1e-5f);
}

// Spawn points: never the same twice in a row; the one after the last used has 2/n.
TEST_F(SpawnManagerTest, SpawnPointsNeverRepeatAndFavourTheNextOne) {
  struct Case {
    int points;
  };
  // With one point the no-repeat rule cannot hold, with two it forces strict alternation, and four
  // leave a real choice.
  for (Case c : {Case{1}, Case{2}, Case{4}}) {
    SCOPED_TRACE(c.points);
    Load([&](ObjectSpawnManager& m) {
      m.spawnablePositionsList.clear();
      for (int i = 0; i < c.points; ++i) {
        Object* p = scene().CreateObject("p");
        p->transform().localPosition = Vec3(10.f * static_cast<float>(i + 1), 0.f, 0.f);
        m.spawnablePositionsList.emplace_back(p);
      }
      m.spawnFrequency = 60.f;
      m.maxConcurrentObjects = 100000;
    });
    // Four points need a large sample for the share measured below; the other two outcomes are
    // fixed, so 40 frames are enough.
    platform.Step(c.points == 4 ? 2400 : 40);
    std::vector<int> used;
    for (auto& o : spawner->spawnedObjectList) {
      // Turns the position back into the point's index: x = 30 gives 3 - 1 = 2.
      used.push_back(static_cast<int>(std::lround(o->transform().position().x / 10.f)) - 1);
    }
    ASSERT_GT(used.size(), 30u);
    if (c.points == 1) {
      for (int u : used) EXPECT_EQ(u, 0);
    } else if (c.points == 2) {
      for (size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], i % 2 == 0 ? 1 : 0) << i;
    } else {
      int next = 0;
      for (size_t i = 1; i < used.size(); ++i) {
        ASSERT_NE(used[i], used[i - 1]) << i;
        if (used[i] == (used[i - 1] + 1) % c.points) ++next;
      }
      // 2/n is 0.5 for four points, while an even choice among the other three would give about
      // 0.33, well outside the tolerance.
      const double share = static_cast<double>(next) / static_cast<double>(used.size() - 1);
      EXPECT_NEAR(share, 0.5, 0.05);
    }
  }
}

TEST_F(SpawnManagerTest, TooBigEntryDrawnSpawnsNothingThatAttempt) {
  ObjectTemplate big{"big", [](Object& o) { o.SetTag("Obstacles"); }};
  Load([&](ObjectSpawnManager& m) {
    // big asks for size level 5, so drawing it at level 0 wastes the attempt. Half of about 60
    // attempts leaves about 30 rocks; drawing again after a miss would give close to 60.
    m.spawnableList = {{&rock, 0}, {&big, 5}};
    m.spawnFrequency = 10.f;
    // Puts the pop culture pick far past the six seconds, so it takes none of the counted
    // attempts.
    m.timeBetweenPopCulturePrefabs = 1000.f;
  });
  platform.StepSeconds(6.0);  // about 60 attempts at size level 0
  EXPECT_EQ(SpawnedNamed("big"), 0);
  const int rocks = SpawnedNamed("rock");
  EXPECT_GT(rocks, 15);
  EXPECT_LT(rocks, 45);  // no second draw: the other attempts are lost
}

TEST_F(SpawnManagerTest, CapHoldsUntilAnObstacleLeavesAndPopCultureIsLostAtTheCap) {
  Load([](ObjectSpawnManager& m) {
    m.maxConcurrentObjects = 3;
    m.spawnFrequency = 10.f;
    m.timeBetweenPopCulturePrefabs = 2.f;
  });
  platform.StepSeconds(1.0);
  ASSERT_EQ(spawner->spawnedObjectList.size(), 3u);
  EXPECT_EQ(SpawnedNamed("rock"), 3);
  // The pop culture pick at 2 s meets the cap: the timer is reset and the object lost.
  platform.StepSeconds(1.05);
  EXPECT_LT(spawner->curTimeBetweenPopCulturePrefabs, 0.1f);
  EXPECT_EQ(spawner->spawnedObjectList.size(), 3u);
  // An obstacle leaves the list as it destroys itself: the next attempt fills the gap.
  Object* leaving = spawner->spawnedObjectList.front().get();
  std::erase_if(spawner->spawnedObjectList, [&](const Ref<Object>& o) { return o == leaving; });
  scene().Destroy(leaving);
  platform.StepSeconds(0.15);
  EXPECT_EQ(spawner->spawnedObjectList.size(), 3u);
  // The gap went to an ordinary rock, so the refused pop culture object was not kept waiting.
  EXPECT_EQ(SpawnedNamed("pop"), 0);
  EXPECT_EQ(CountWithName("rock"), 3);
}

TEST_F(SpawnManagerTest, DestroyedObjectsStillListedDoNotHoldTheCap) {
  Load([](ObjectSpawnManager& m) {
    m.maxConcurrentObjects = 2;
    m.spawnFrequency = 10.f;
  });
  platform.StepSeconds(0.5);
  ASSERT_EQ(CountWithName("rock"), 2);
  // The entries stay in the list: if the cap counted entries instead of live objects, no rock
  // could come back.
  for (auto& o : spawner->spawnedObjectList) scene().Destroy(o.get());
  platform.StepSeconds(0.5);
  EXPECT_EQ(CountWithName("rock"), 2);
}

TEST_F(SpawnManagerTest, PopCultureObjectAfterTenSecondsWhateverTheSizeLevel) {
  Load([](ObjectSpawnManager& m) { m.spawnableList = {{nullptr, 0}}; });
  // Ordinary entries spawn nothing here; only the pop culture pick comes.
  platform.StepSeconds(9.5);
  EXPECT_EQ(spawner->spawnedObjectList.size(), 0u);
  platform.StepSeconds(1.0);
  EXPECT_EQ(SpawnedNamed("pop"), 1);
  // This makes 15.5 s in total, still short of a second pick at 20 s.
  platform.StepSeconds(5.0);
  EXPECT_EQ(SpawnedNamed("pop"), 1);
}

TEST_F(SpawnManagerTest, ProgressBarFollowsTheSizeLevelInsideTheStage) {
  Load();
  platform.Step(1);
  BuySize();
  // The next stage starts at size level 3, so one purchase gives (1 - 0) / (3 - 0).
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.f / 3.f);
  BuySize();
  EXPECT_FLOAT_EQ(bar->fillAmount, 2.f / 3.f);
  EXPECT_EQ(bar->animator->TriggerCount("Run"), 0);
  EXPECT_EQ(spawner->curStage, 2);
  EXPECT_EQ(spawner->lastUnlockedStage, 0);
  EXPECT_FALSE(spawner->isOnBossFight);
}

TEST_F(SpawnManagerTest, StageWithoutBossShowsAFullBarAndMovesOnInMemoryOnly) {
  Load([&](ObjectSpawnManager& m) {
    m.stages = {{nullptr, 0}, {nullptr, 2}, {MakeBossTemplate(), 4}, {nullptr, 6}};
  });
  platform.Step(1);
  BuySize();
  BuySize();
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
  // A stage completed without a boss fires the bar's Run trigger once; a boss's arrival does not.
  EXPECT_EQ(bar->animator->TriggerCount("Run"), 1);
  EXPECT_EQ(spawner->lastUnlockedStage, 2);
  EXPECT_EQ(spawner->GetCurrentStageIndex(), 1);
  EXPECT_FALSE(store().HasKey("LastUnlockedStage"));
  EXPECT_FALSE(spawner->isOnBossFight);
  BuySize();
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);  // (3 - 2) / (4 - 2)
}

TEST_F(SpawnManagerTest, ReachingTheLastEntryHidesTheBarAndItsBossNeverComes) {
  Load([&](ObjectSpawnManager& m) {
    m.stages = {{nullptr, 0}, {nullptr, 2}, {MakeBossTemplate(), 3}};
  });
  platform.Step(1);
  // The third purchase reaches the last entry's level and the one further down goes past it;
  // neither may bring its boss.
  for (int i = 0; i < 3; ++i) BuySize();
  EXPECT_FALSE(bar->canvas->enabled());
  EXPECT_EQ(FindBoss(), nullptr);
  EXPECT_FALSE(spawner->isOnBossFight);
  BuySize();
  EXPECT_EQ(FindBoss(), nullptr);
}

TEST_F(SpawnManagerTest, ReachingABossStageSpawnsTheBossAndZoomsOut) {
  Load();
  platform.Step(1);
  for (int i = 0; i < 3; ++i) BuySize();
  Boss* boss = FindBoss();
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(spawner->isOnBossFight);
  EXPECT_TRUE(gameCamera->isInBossFight);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
  EXPECT_EQ(bar->animator->TriggerCount("Run"), 0);
  EXPECT_EQ(boss->moveToPos.get(), spawner->bossMoveToPoint.get());
  EXPECT_NEAR(boss->transform().position().z, 400.f, 1e-3f);
  // The current stage already names the boss's stage, in memory only.
  EXPECT_EQ(spawner->lastUnlockedStage, 3);
  EXPECT_FALSE(store().HasKey("LastUnlockedStage"));
  // The first boss shows the tutorial's third phase.
  EXPECT_EQ(tutorial->dialogText->text, TutorialController::kThirdText);
  // 100 + (0.1 x 3 + 1) x (3 x 6)
  platform.StepSeconds(0.6);
  EXPECT_NEAR(camera->orthographicSize, 100.f + 1.3f * 18.f, 1e-3f);
  // The boss glides towards its point.
  EXPECT_LT(boss->transform().position().z, 400.f);
  // A repeated update at the same level shows no progress and spawns no second boss.
  spawner->UpdateStage();
  EXPECT_EQ(scene().FindAll<Boss>().size(), 1u);
  // The current stage now starts at 3, so progress within it is 3 - 3 = 0.
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
}

TEST_F(SpawnManagerTest, QuittingDuringAFightBringsTheBossBackAtTheNextStart) {
  // A fight changes the stage in memory only, so the saved one is still 0 and start-up at level 3
  // crosses into the boss stage again.
  store().SetInt("powerUpLevel_0", 3);
  store().SetInt("LastUnlockedStage", 0);
  Load();
  platform.Step(1);
  ASSERT_NE(FindBoss(), nullptr);
  EXPECT_TRUE(spawner->isOnBossFight);
  platform.StepSeconds(0.6);
  EXPECT_NEAR(camera->orthographicSize, 100.f + 1.3f * 18.f, 1e-3f);
}

// A stored stage beyond the size level can name the last entry: no next entry to read.
TEST_F(SpawnManagerTest, StoredStageAtTheLastEntryReadsNoEntryBeyondIt) {
  store().SetInt("powerUpLevel_0", 2);
  store().SetInt("LastUnlockedStage", 9);
  Load();
  platform.Step(1);
  EXPECT_EQ(spawner->GetCurrentStageIndex(), 3);
  EXPECT_EQ(FindBoss(), nullptr);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
  EXPECT_EQ(spawner->lastUnlockedStage, 9);
}

TEST_F(SpawnManagerTest, StoredStageThatNamesNoEntryFeedsNothing) {
  store().SetInt("powerUpLevel_0", 4);
  store().SetInt("LastUnlockedStage", 5);
  Load();
  platform.Step(1);
  EXPECT_EQ(spawner->GetCurrentStageIndex(), -1);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
  EXPECT_EQ(FindBoss(), nullptr);
  // Per-stage tables are read clamped, with one warning per table.
  const std::vector<float> table{1.f, 2.f, 3.f};
  // Index -1 is clamped to 0, which reads 1; the second read under the same name adds no warning.
  EXPECT_FLOAT_EQ(spawner->StageValue(table, "speeds"), 1.f);
  EXPECT_FLOAT_EQ(spawner->StageValue(table, "speeds"), 1.f);
  spawner->lastUnlockedStage = 9;
  // Stage 9 has index 3, one past the end of a table of three, so it is clamped to 2.
  EXPECT_EQ(spawner->CurrentStageTableIndex(3, "sizes"), 2);
  EXPECT_EQ(log().WarningCount(), 2u);
  // An empty table has no index to clamp to.
  EXPECT_EQ(spawner->CurrentStageTableIndex(0, "empty"), -1);
}

}  // namespace
}  // namespace eh::test
