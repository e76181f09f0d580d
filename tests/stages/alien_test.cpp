/*
 * Checks the alien ship's flight, bounty and death, and the spawner that announces it and then
 * creates it. The first fixture builds a ship template from its own speed and size tables, and the
 * tests spawn ships from it directly. The second fixture adds a spawner to the scene that uses the
 * same template. Tests change the tables and the store before loading, then advance simulated time
 * in frames or seconds. Expected positions follow from speed 1 meaning 100 units per second, and
 * small tolerances absorb the rounding to whole frames.
 */
#include "stages/alien.h"

#include <gtest/gtest.h>

#include "stages/alien_ship_spawner.h"
#include "support/stages_fixture.h"
#include "ui/points_earned_text.h"

namespace eh::test {
namespace {

class AlienTest : public StagesTest {
 protected:
  AlienTest() {
    effect.name = "tapEffect";
    // The effect needs no components, because the tests only look it up by name and read its
    // scale.
    effect.build = [](Object&) {};
    ship.name = "alien";
    // The lambda reads the fixture's tables when it runs, so a test must change speeds or sizes
    // before it spawns a ship.
    ship.build = [this](Object& o) {
      o.SetTag("Alien");
      auto* alien = o.AddComponent<Alien>();
      alien->movementSpeedByStage = speeds;
      alien->sizeByStage = sizes;
      alien->clickInstance = &effect;
      Object* textObject = o.scene().CreateObject("points", &o.transform());
      auto* points = textObject->AddComponent<PointsEarnedText>();
      points->text = textObject->AddComponent<Text>();
      alien->pointsEarned = points;
      // The points text starts hidden, so finding it active after Die shows that Die turned it on.
      textObject->SetActive(false);
    };
  }

  // Needs a loaded scene. Tests that outlive the ship keep the result in a Ref, which turns false
  // once the ship is destroyed; a raw pointer would dangle.
  Alien* SpawnShip(Vec3 at = Vec3(-100.f, 0.f, 50.f)) {
    Object* o = scene().Instantiate(ship, at, Quat(1.f, 0.f, 0.f, 0.f));
    return o->GetComponent<Alien>();
  }

  ObjectTemplate effect;
  ObjectTemplate ship;
  // Both tables are indexed by stage, starting at 0.
  std::vector<float> speeds{1.f, 2.f, 3.f, 4.f};
  std::vector<float> sizes{3.f, 6.f, 9.f, 12.f};
};

// The payout is the value times (1 + bonus / 100) in integers: a bonus of 150 gives 1000 * 2 =
// 2000. In the last case 1500000000 * 2 = 3000000000 exceeds the 32-bit range and wraps to
// 3000000000 - 4294967296 = -1294967296.
TEST_F(AlienTest, BountyScalesWithTheCashBonusIn32Bits) {
  struct Case {
    int bonusMultiplier;
    int64_t moneyValue;
    int64_t paid;
  };
  const Case cases[] = {
      {0, 1000, 1000},
      {300, 1000, 4000},
      {150, 1000, 2000},  // integer division of the bonus
      {0, (int64_t{1} << 32) + 1000, 1000},  // only the low 32 bits count
      {100, 1500000000, -1294967296},        // the 32-bit product wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bonusMultiplier);
    Load();
    platform.Step(1);
    game->bonusMultiplier = c.bonusMultiplier;
    Ref<Alien> alien = SpawnShip();
    alien->moneyValue = c.moneyValue;
    const int64_t before = player->playerPoints;
    // Empties the list of earlier vibrations, so the single 15 expected below can only come from
    // Die.
    platform.haptics().TakeRequests();
    alien->Die();
    EXPECT_EQ(player->playerPoints - before, c.paid);
    EXPECT_EQ(alien->moneyValue, c.paid);
    EXPECT_FALSE(alien->isAlive);
    EXPECT_EQ(platform.haptics().requests(), std::vector<int>{15});
    ASSERT_TRUE(alien->pointsEarned);
    EXPECT_TRUE(alien->pointsEarned->object().activeSelf());
    // A second tap pays nothing.
    alien->Die();
    EXPECT_EQ(player->playerPoints - before, c.paid);
    EXPECT_EQ(platform.haptics().requests().size(), 1u);
  }
}

TEST_F(AlienTest, DeathRoutineDrawsTheShipIntoTheCentreInHalfASecond) {
  Load();
  platform.Step(1);
  Ref<Alien> alien = SpawnShip(Vec3(-100.f, 0.f, 40.f));
  ASSERT_FLOAT_EQ(alien->transform().localScale.x, 3.f);  // stage 0 size
  alien->Die();
  platform.StepSeconds(0.25);
  ASSERT_TRUE(alien);
  // Halfway through the half second, z has gone from 40 to 20 and the size from 3 to 1.5. The next
  // 0.27 s bring the total to 0.52 s, just past the end, and the ship is gone.
  EXPECT_NEAR(alien->transform().position().z, 20.f, 1.f);
  EXPECT_NEAR(alien->transform().localScale.x, 1.5f, 0.1f);
  platform.StepSeconds(0.27);
  EXPECT_FALSE(alien);
}

// The cases fit a third of the ship's size, held between 20 and 1000000: 0.3 gives 0.1 and is
// raised to 20, 300 gives 100, and 6000000 gives 2000000 and is cut to 1000000.
TEST_F(AlienTest, TapEffectScaleIsHeldWithinItsBounds) {
  struct Case {
    float shipSize;
    float effectScale;
  };
  for (Case c : {Case{0.3f, 20.f}, Case{300.f, 100.f}, Case{6e6f, 1e6f}}) {
    SCOPED_TRACE(c.shipSize);
    sizes = {c.shipSize};
    Load();
    platform.Step(1);
    SpawnShip()->Die();
    Object* fx = scene().FindObject("tapEffect");
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->transform().localScale.x, c.effectScale);
    EXPECT_FLOAT_EQ(fx->transform().localScale.z, c.effectScale);
  }
}

TEST_F(AlienTest, ShipLivesTenSecondsEvenWhenTappedLate) {
  Load();
  platform.Step(1);
  Ref<Alien> alien = SpawnShip();
  platform.StepSeconds(9.8);
  ASSERT_TRUE(alien);
  alien->Die();
  platform.StepSeconds(0.22);
  EXPECT_FALSE(alien);
}

TEST_F(AlienTest, FliesAlongXAndTurnsBackInBossFightsOnlyBeforeTheCentre) {
  Load();
  platform.Step(1);
  Ref<Alien> left = SpawnShip(Vec3(-100.f, 0.f, 10.f));
  Ref<Alien> right = SpawnShip(Vec3(100.f, 0.f, 20.f));
  platform.Step(60);  // about 1 s at stage 0 speed 1: 100 units per second
  EXPECT_NEAR(left->transform().position().x, 0.f, 2.f);
  EXPECT_NEAR(right->transform().position().x, 200.f, 2.f);
  EXPECT_FLOAT_EQ(left->transform().position().z, 10.f);
  // After the first second this ship is close to x = 0, where the turning rule changes. Moving it
  // to -50 puts it clearly before the centre, and half a second at 200 units per second takes it
  // back to -150.
  left->transform().SetPosition(Vec3(-50.f, 0.f, 10.f));
  spawner->isOnBossFight = true;
  platform.Step(30);
  EXPECT_NEAR(left->transform().position().x, -150.f, 2.f);  // back at twice the speed
  EXPECT_NEAR(right->transform().position().x, 250.f, 2.f);  // flies on
}

// Index 3 is past the end of both two-entry tables, so the last entries apply: size 6 and speed 2.
// The store is filled before Load so that the stage is restored from it.
TEST_F(AlienTest, StageOutsideTheTablesIsHeldWithinThemWithOneWarningEach) {
  store().SetInt("powerUpLevel_0", 4);
  store().SetInt("LastUnlockedStage", 9);  // stage index 3
  speeds = {1.f, 2.f};
  sizes = {3.f, 6.f};
  Load();
  platform.Step(1);
  ASSERT_EQ(spawner->GetCurrentStageIndex(), 3);
  Ref<Alien> a = SpawnShip(Vec3(0.f));
  Ref<Alien> b = SpawnShip(Vec3(0.f));
  EXPECT_EQ(a->curStage, 3);
  EXPECT_FLOAT_EQ(a->transform().localScale.x, 6.f);
  // Two ships were spawned, so a warning per ship would have made four.
  EXPECT_EQ(log().WarningCount(), 2u);  // sizes and speeds, once each
  platform.Step(60);
  EXPECT_NEAR(b->transform().position().x, 200.f, 4.f);
}

class AlienSpawnerTest : public AlienTest {
 protected:
  // Has to run before alienSpawner or Ships is used. The spawn point is a child of the spawner at
  // local x = -300, so when the spawner moves to its stage position the point moves with it, and a
  // stage 0 ship starts at x = -300, z = 100.
  void LoadWithSpawner() {
    Load({}, [this](Scene& s) {
      Object* root = s.CreateObject("alienSpawner");
      auto* sp = root->AddComponent<AlienShipSpawner>();
      sp->alienShipPrefab = &ship;
      Object* point = s.CreateObject("spawnpoint", &root->transform());
      point->transform().localPosition = Vec3(-300.f, 0.f, 0.f);
      sp->alienShipSpawnpoint = &point->transform();
      sp->alienShipAlertAnimator = s.CreateObject("alert", &root->transform())->AddComponent<Animator>();
      sp->positionsByStage = {Vec3(0.f, 0.f, 100.f), Vec3(0.f, 0.f, 200.f), Vec3(0.f, 0.f, 300.f),
                              Vec3(0.f, 0.f, 400.f)};
      alienSpawner = sp;
    });
  }
  int Ships() { return static_cast<int>(scene().FindAll<Alien>().size()); }
  Ref<AlienShipSpawner> alienSpawner;
};

TEST_F(AlienSpawnerTest, WarningAfterTheDrawnDelayThenTheShipTwoSecondsLater) {
  LoadWithSpawner();
  platform.Step(1);
  const float delay = alienSpawner->nextDelay;
  EXPECT_GE(delay, 30.f);
  EXPECT_LE(delay, 60.f);
  // The checks bracket each event: no warning 0.1 s before the delay ends and one 0.1 s after,
  // then no ship about 1.9 s after the warning and one at about 2.1 s.
  platform.StepSeconds(delay - 0.1f);
  EXPECT_EQ(alienSpawner->alienShipAlertAnimator->TriggerCount("Run"), 0);
  platform.StepSeconds(0.2);
  EXPECT_EQ(alienSpawner->alienShipAlertAnimator->TriggerCount("Run"), 1);
  EXPECT_LT(alienSpawner->curTime, 0.2f);  // the count restarts with the warning
  EXPECT_EQ(alienSpawner->transform().position(), Vec3(0.f, 0.f, 100.f));
  EXPECT_EQ(Ships(), 0);
  platform.StepSeconds(1.8);
  EXPECT_EQ(Ships(), 0);
  platform.StepSeconds(0.2);
  ASSERT_EQ(Ships(), 1);
  EXPECT_NEAR(scene().FindFirst<Alien>()->transform().position().z, 100.f, 1e-3f);
  const float x = scene().FindFirst<Alien>()->transform().position().x;
  EXPECT_GE(x, -300.f);  // created at the spawn point, flying along +x since
  EXPECT_LE(x, -280.f);
}

// Every by-stage table is read at the current stage index, not at the stage's
// level nor at the size level.
TEST_F(AlienSpawnerTest, RestoredStageChoosesThePointSizeAndSpeedOfItsIndex) {
  store().SetInt("powerUpLevel_0", 4);
  store().SetInt("LastUnlockedStage", 3);  // stage index 1
  LoadWithSpawner();
  platform.Step(1);
  ASSERT_EQ(spawner->GetCurrentStageIndex(), 1);
  // Calling this directly skips the wait of 30 to 60 seconds. The spawner moves at once, while the
  // ship still appears two seconds later. At index 1 the point has z = 200; using the stage level
  // 3 as the index would give 400.
  alienSpawner->SpawnAlien();
  EXPECT_EQ(alienSpawner->transform().position(), Vec3(0.f, 0.f, 200.f));
  platform.StepSeconds(2.05);
  Ref<Alien> ship = scene().FindFirst<Alien>();
  ASSERT_TRUE(ship);
  EXPECT_EQ(ship->curStage, 1);
  EXPECT_FLOAT_EQ(ship->transform().localScale.x, 6.f);
  EXPECT_NEAR(ship->transform().position().z, 200.f, 1e-3f);
  const float x0 = ship->transform().position().x;
  platform.Step(30);
  EXPECT_NEAR(ship->transform().position().x - x0, 100.f, 1.f);  // speed 2: 200 units a second
}

TEST_F(AlienSpawnerTest, TimerStandsStillDuringBossFights) {
  LoadWithSpawner();
  platform.Step(1);
  platform.StepSeconds(10.0);
  const float counted = alienSpawner->curTime;
  spawner->isOnBossFight = true;
  // 100 s is longer than the largest possible delay of 60 s, so a timer that kept running would
  // have triggered the warning.
  platform.StepSeconds(100.0);
  EXPECT_FLOAT_EQ(alienSpawner->curTime, counted);
  EXPECT_EQ(alienSpawner->alienShipAlertAnimator->TriggerCount("Run"), 0);
  spawner->isOnBossFight = false;
  // Only the rest of the delay is waited for, plus a 0.1 s margin, which shows that the time
  // counted before the fight is kept.
  platform.StepSeconds(alienSpawner->nextDelay - counted + 0.1f);
  EXPECT_EQ(alienSpawner->alienShipAlertAnimator->TriggerCount("Run"), 1);
}

}  // namespace
}  // namespace eh::test
