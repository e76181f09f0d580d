// Obstacle set-up, reward, the two kinds of death and the burst of a breakable one.
#include "obstacles/obstacle.h"

#include <gtest/gtest.h>

#include "platform/effects.h"
#include "platform/haptics.h"
#include "platform/prefs.h"
#include "ui/options.h"
#include "support/obstacles_fixture.h"

namespace eh::test {
namespace {

class ObstacleDamageTest : public ObstacleTest {
 protected:
  int64_t Money() const { return field.player->playerPoints; }
};

TEST_F(ObstacleDamageTest, CashBonusRepricesFixedRewardsEachStep) {
  struct Case {
    int bonus;
    int expected;
  };
  // The factor is bonus / 100 + 1 in integer division.
  for (const Case c : {Case{0, 10}, Case{99, 10}, Case{100, 20}, Case{199, 20}, Case{250, 30}, Case{200, 30}}) {
    SCOPED_TRACE(c.bonus);
    Reset();
    Obstacle* rock = nullptr;
    Load([&](Scene& s) { rock = AddObstacle(s, Vec3(0.f, 0.f, 100.f)); });
    platform->Step(1);
    EXPECT_EQ(rock->moneyValue, 10);  // created under a bonus of 0: the scene reward stands
    field.game->bonusMultiplier = c.bonus;
    platform->Step(1);
    EXPECT_EQ(rock->moneyValue, c.expected);
    EXPECT_EQ(rock->currentCashBonus, c.bonus);
    rock->TakeActiveDamage(1);
    EXPECT_EQ(Money(), c.expected);
  }
}

TEST_F(ObstacleDamageTest, VariableValueIsPricedOnceAtCreation) {
  Obstacle* rock = nullptr;
  Load([&](Scene& s) {
    field.game->bonusMultiplier = 100;
    ObstacleDesc d;
    d.hasVariableValue = true;
    d.valueByStage = {7, 99};
    d.hasVariableSize = true;
    d.sizeByStage = {4.f, 8.f};
    rock = AddObstacle(s, Vec3(0.f, 0.f, 100.f), d);
  });
  platform->Step(1);
  EXPECT_EQ(rock->moneyValue, 14);
  EXPECT_EQ(rock->defaultMoneyValue, 14);
  EXPECT_EQ(rock->transform().localScale, Vec3(4.f));
  EXPECT_EQ(rock->startLocalScale, Vec3(4.f));
  field.game->bonusMultiplier = 500;
  platform->Step(3);
  EXPECT_EQ(rock->moneyValue, 14);
  rock->TakeActiveDamage(0);
  EXPECT_EQ(Money(), 14);
}

TEST_F(ObstacleDamageTest, StageTablesOutsideTheCurrentStage) {
  // No stage matches: the template's scale and reward stand and the rest of the set-up runs.
  // One warning per run of the scene, in every fresh game alike.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Reset();
    Obstacle* none = nullptr;
    Obstacle* none2 = nullptr;
    Load([&](Scene& s) {
      field.spawner->lastUnlockedStage = 42;
      ObstacleDesc d;
      d.moneyValue = 5;
      d.scale = Vec3(2.f);
      d.hasVariableValue = true;
      d.valueByStage = {7};
      d.hasVariableSize = true;
      d.sizeByStage = {4.f};
      none = AddObstacle(s, Vec3(0.f, 0.f, 100.f), d);
      none2 = AddObstacle(s, Vec3(0.f, 0.f, 120.f), d);
    });
    platform->Step(1);
    for (Obstacle* o : {none, none2}) {
      EXPECT_EQ(o->moneyValue, 5);
      EXPECT_EQ(o->defaultMoneyValue, 5);
      EXPECT_EQ(o->transform().localScale, Vec3(2.f));
      EXPECT_EQ(o->rotationSpeed, 60.f);
      EXPECT_FALSE(o->isDead);
    }
    EXPECT_EQ(log().WarningCount(), 1u);
  }
}

TEST_F(ObstacleDamageTest, StageIndexPastTheTableUsesItsLastEntry) {
  Obstacle* rock = nullptr;
  Load([&](Scene& s) {
    field.spawner->stages = {{nullptr, 0}, {nullptr, 10}, {nullptr, 20}};
    field.spawner->lastUnlockedStage = 20;  // stage index 2
    ObstacleDesc d;
    d.hasVariableValue = true;
    d.valueByStage = {7, 8};
    d.hasVariableSize = true;
    d.sizeByStage = {4.f, 6.f};
    rock = AddObstacle(s, Vec3(0.f, 0.f, 100.f), d);
  });
  platform->Step(1);
  EXPECT_EQ(rock->moneyValue, 8);
  EXPECT_EQ(rock->transform().localScale, Vec3(6.f));
  EXPECT_GE(log().WarningCount(), 1u);
}

TEST_F(ObstacleDamageTest, TouchAndCentreDeathsDiffer) {
  Obstacle* touched = nullptr;
  Obstacle* centred = nullptr;
  const ObjectTemplate* hit = EffectTemplate(Vec3(10.f));
  Load([&](Scene& s) {
    ObstacleDesc d;
    d.withTrail = true;
    d.clickInstance = hit;
    touched = AddObstacle(s, Vec3(0.f, 0.f, 100.f), d);
    d.name = "rock2";
    centred = AddObstacle(s, Vec3(0.f, 0.f, -100.f), d);
  });
  platform->Step(1);  // the first frame stores tutorial phase 0
  platform->haptics().TakeRequests();
  const size_t before = platform->engine().scene().liveObjectCount();

  touched->TakeActiveDamage(0);
  EXPECT_EQ(platform->haptics().TakeRequests(), std::vector<int>{20});
  EXPECT_TRUE(touched->isDead);
  EXPECT_TRUE(touched->killedByPlayer);
  EXPECT_EQ(touched->object().layer, 8);
  EXPECT_TRUE(touched->trail->enabled());
  EXPECT_EQ(platform->store().GetInt("tutorialPhase", -1), 1);  // the first tutorial step ends
  EXPECT_EQ(platform->engine().scene().liveObjectCount(), before + 1);  // the hit effect
  EXPECT_TRUE(log().Contains("DANO ATIVO -> touch"));
  EXPECT_EQ(Money(), 10);

  const Vec3 centredAt = centred->transform().position();
  centred->TakePassiveDamage(0);
  EXPECT_EQ(platform->haptics().TakeRequests(), std::vector<int>{5});
  EXPECT_TRUE(centred->isDead);
  EXPECT_FALSE(centred->killedByPlayer);
  EXPECT_EQ(centred->object().layer, 0);
  EXPECT_FALSE(centred->trail->enabled());
  EXPECT_EQ(platform->store().GetInt("tutorialPhase", -1), 1);
  EXPECT_EQ(platform->engine().scene().liveObjectCount(), before + 1);  // no hit effect
  EXPECT_EQ(centred->transform().position(), centredAt);  // not lifted
  EXPECT_TRUE(log().Contains("DANO PASSIVO -> passou perto"));
  EXPECT_EQ(Money(), 20);
  // The swallow of a centre kill begins at once: the solid obstacle's collider goes off.
  EXPECT_FALSE(centred->myCollider->enabled());
  EXPECT_TRUE(touched->myCollider->enabled());

  // The floating texts are shown, detached from their obstacles.
  EXPECT_TRUE(touched->pointsEarned->object().activeSelf());
  EXPECT_EQ(touched->pointsEarned->transform().parent(), nullptr);

  // Each death pops once where the obstacle is, the touched one at its lifted place.
  const auto& pops = platform->engine().effects().live();
  ASSERT_EQ(pops.size(), 2u);
  EXPECT_EQ(pops[0].kind, Effects::Kind::Pop);
  EXPECT_EQ(pops[0].position, touched->transform().position());
  EXPECT_EQ(pops[1].position, centredAt);
  EXPECT_GT(pops[0].size, 0.f);
}

TEST_F(ObstacleDamageTest, SecondKillPaysNothing) {
  Obstacle* rock = nullptr;
  Load([&](Scene& s) { rock = AddObstacle(s, Vec3(0.f, 0.f, 100.f)); });
  platform->Step(1);
  rock->TakePassiveDamage(0);  // killed at the centre
  platform->haptics().TakeRequests();
  log().TakeLines();

  const size_t pops = platform->engine().effects().live().size();
  rock->TakeActiveDamage(0);  // a touch afterwards
  EXPECT_EQ(platform->engine().effects().live().size(), pops);  // no second pop
  EXPECT_TRUE(log().Contains("dead"));
  EXPECT_TRUE(platform->haptics().TakeRequests().empty());
  EXPECT_EQ(rock->object().layer, 8);
  EXPECT_TRUE(rock->killedByPlayer);  // falls at the fast speed from now on
  rock->TakePassiveDamage(0);
  EXPECT_EQ(platform->haptics().TakeRequests(), std::vector<int>{5});
  EXPECT_EQ(Money(), 10);
}

TEST_F(ObstacleDamageTest, HitEffectScaleAndLift) {
  struct Case {
    float obstacleScale;
    Vec3 effectScale;
    bool breakable;
    float expectedEffect;
  };
  const Case cases[] = {
      {3.f, Vec3(10.f), false, 20.f},              // 10 x 3 / 3 = 10, raised to 20
      {90.f, Vec3(1.f, 2.f, 1.f), true, 30.f},     // x decides: 1 x 90 / 3
      {3.f, Vec3(3e7f), false, 1000000.f},         // held at the top
      {60.f, Vec3(2.f, 0.5f, 7.f), false, 40.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obstacleScale);
    Reset();
    const ObjectTemplate* hit = EffectTemplate(c.effectScale);
    Obstacle* rock = nullptr;
    Load([&](Scene& s) {
      ObstacleDesc d;
      d.scale = Vec3(c.obstacleScale);
      d.breakable = c.breakable;
      d.clickInstance = hit;
      rock = AddObstacle(s, Vec3(30.f, 5.f, 100.f), d);
    });
    platform->Step(1);
    const Vec3 before = rock->transform().position();
    rock->TakeActiveDamage(0);
    Object* effect = platform->engine().scene().FindObject("hit");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().localScale, Vec3(c.expectedEffect));
    const Vec3 after = rock->transform().position();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.z, before.z);
    EXPECT_EQ(after.y, before.y + (c.breakable ? 40.f : 25.f));  // a root object: local y is world y
    EXPECT_EQ(effect->transform().position(), after);  // placed where the obstacle was lifted to
  }
}

TEST_F(ObstacleDamageTest, HapticsOffSilencesVibration) {
  Obstacle* rock = nullptr;
  Load([&](Scene& s) {
    auto* options = s.CreateObject("Options")->AddComponent<Options>();
    (void)options;
    rock = AddObstacle(s, Vec3(0.f, 0.f, 100.f));
  });
  platform->Step(1);
  ASSERT_TRUE(Options::instance);
  Options::instance->isHapticsEnabled = false;
  platform->haptics().TakeRequests();
  rock->TakeActiveDamage(0);
  EXPECT_TRUE(platform->haptics().TakeRequests().empty());
  EXPECT_EQ(Money(), 10);
}

}  // namespace
}  // namespace eh::test
