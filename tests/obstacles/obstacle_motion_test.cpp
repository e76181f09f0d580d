// Obstacle motion per physics step, the centre trigger and the swallow.
#include <cmath>

#include <gtest/gtest.h>

#include "support/obstacles_fixture.h"

namespace eh::test {
namespace {

// Places obstacles at exact distances on the z axis, runs single physics steps and checks the
// distance, turn, scale and state that result. Setup covers the cases with one obstacle; tests
// that need more objects, or changes to the field made while the scene is built, call Load with
// their own builder. Cases that run several scenes call Reset before each new one. Raw obstacle
// pointers serve only while the obstacle lives, so tests that expect its destruction keep a Ref.
class ObstacleMotionTest : public ObstacleTest {
 protected:
  // One obstacle at `at` with the black hole at scale `s` and damage level `level`.
  Obstacle* Setup(const Vec3& at, float s, int level, const ObstacleDesc& d = {}, bool withCentre = false) {
    // The builder captures this local by reference and has to run inside Load, since the pointer
    // is returned straight afterwards.
    Obstacle* rock = nullptr;
    Load(
        [&](Scene& sc) {
          field.blackHole->transform().localScale = Vec3(s);
          // Only the middle entry varies; it is the level that the step tables below rely on.
          field.game->powerUpLevel = {0, level, 0};
          rock = AddObstacle(sc, at, d);
        },
        withCentre);
    return rock;
  }
};

TEST_F(ObstacleMotionTest, LivingStepTable) {
  struct Case {
    float s;
    int level;
    float step;     // towards the origin
    float degrees;  // about the vertical axis
  };
  // The rows fit a step of max(0.42, 0.06 * s) times 1 + level / 10 in whole numbers, and a turn
  // of 0.75 + 0.01 * level degrees. For s = 10 and level 20 that is 0.6 * 3 = 1.8 and 0.95. Levels
  // 9 and 10 bracket the jump in the step, while s = 7 is where both sides of the max meet at
  // 0.42.
  const Case cases[] = {
      {5.f, 0, 0.42f, -0.75f},  {5.f, 9, 0.42f, -0.84f},  {5.f, 10, 0.84f, -0.85f},
      {20.f, 0, 1.2f, -0.75f},  {1.f, 75, 0.42f * 8.f, -1.5f}, {7.f, 0, 0.42f, -0.75f},
      {10.f, 20, 1.8f, -0.95f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "S=" << c.s << " L=" << c.level);
    Reset();
    Obstacle* rock = Setup(Vec3(0.f, 0.f, 100.f), c.s, c.level);
    platform->Step(1);
    EXPECT_NEAR(Distance(rock), 100.f - c.step, 1e-4f);
    EXPECT_NEAR(Heading(rock), c.degrees, 1e-4f);
    // A second step shows that the pace stays constant and that the turn adds up rather than being
    // set anew.
    platform->Step(1);
    EXPECT_NEAR(Distance(rock), 100.f - 2.f * c.step, 1e-4f);
    EXPECT_NEAR(Heading(rock), 2.f * c.degrees, 1e-4f);
  }
}

TEST_F(ObstacleMotionTest, LivingObstacleLandsExactlyOnTheOrigin) {
  // 0.3 is less than one step of 0.42, so an unclamped move would end 0.12 beyond the origin.
  Obstacle* rock = Setup(Vec3(0.f, 0.f, 0.3f), 5.f, 0);
  platform->Step(1);
  EXPECT_EQ(rock->transform().position(), Vec3(0.f));
}

TEST_F(ObstacleMotionTest, BossFightPushesLivingObstaclesOut) {
  Obstacle* rock = nullptr;
  Obstacle* onOrigin = nullptr;
  Load([&](Scene& s) {
    field.spawner->isOnBossFight = true;
    rock = AddObstacle(s, Vec3(0.f, 0.f, 100.f));
    // An obstacle on the origin has no outward direction, so the push must leave it there instead
    // of producing an invalid position.
    onOrigin = AddObstacle(s, Vec3(0.f), Named("origin"));
  }, false);
  platform->Step(1);
  // The push is 10 per step, from 100 to 110. Once the flag is cleared, the next step is the usual
  // 0.42 inwards.
  EXPECT_NEAR(Distance(rock), 110.f, 1e-4f);
  EXPECT_EQ(onOrigin->transform().position(), Vec3(0.f));
  field.spawner->isOnBossFight = false;
  platform->Step(1);
  EXPECT_NEAR(Distance(rock), 110.f - 0.42f, 1e-4f);
}

TEST_F(ObstacleMotionTest, DeadStepTable) {
  struct Case {
    bool killedByPlayer;
    int level;
    float start;
    float expectedDistance;
    float degrees;
  };
  // A kill by the player falls 20 per step, other deaths 2. Level 50 doubles the turn but leaves
  // the fall at 2, unlike the living law. Starts of 19 and 1.5 lie within one step of their kind
  // and so must clamp to the origin.
  const Case cases[] = {
      {true, 0, 100.f, 80.f, -0.75f},
      {false, 0, 100.f, 98.f, -0.75f},
      {false, 50, 100.f, 98.f, -1.5f},
      {true, 0, 19.f, 0.f, 0.f},  // within one step: exactly on the origin
      {false, 0, 1.5f, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player=" << c.killedByPlayer << " L=" << c.level << " d=" << c.start);
    Reset();
    ObstacleDesc d;
    // Matters for the row starting at 1.5, where a solid obstacle would be revived and fail the
    // isDead check at the end.
    d.breakable = true;  // stays dead near the centre
    Obstacle* rock = Setup(Vec3(0.f, 0.f, c.start), 1.f, c.level, d);
    rock->isDead = true;
    rock->killedByPlayer = c.killedByPlayer;
    platform->Step(1);
    if (c.expectedDistance == 0.f) {
      EXPECT_EQ(rock->transform().position(), Vec3(0.f));
    } else {
      EXPECT_NEAR(Distance(rock), c.expectedDistance, 1e-4f);
      EXPECT_NEAR(Heading(rock), c.degrees, 1e-4f);
    }
    EXPECT_TRUE(rock->isDead);
  }
}

TEST_F(ObstacleMotionTest, NearCentreTestUsesPositionBeforeTheStep) {
  ObstacleDesc d;
  d.withTrail = true;
  Obstacle* rock = Setup(Vec3(0.f, 0.f, 13.f), 1.f, 0, d);
  Obstacle* breakable = nullptr;
  rock->isDead = true;
  platform->Step(1);  // 13 before the step: still dead, now at 11
  EXPECT_NEAR(Distance(rock), 11.f, 1e-4f);
  EXPECT_TRUE(rock->isDead);
  EXPECT_FALSE(log().Contains("Distancia Menor"));
  // Switched on by hand so that finding it off after the next step can only come from the revival.
  rock->trail->SetEnabled(true);
  platform->Step(1);  // 11 before the step: a solid obstacle is alive again
  EXPECT_FALSE(rock->isDead);
  EXPECT_EQ(CountLines("Distancia Menor"), 1u);
  EXPECT_FALSE(rock->trail->enabled());
  // The step that revives the obstacle still falls by the dead law, 11 to 9; the living pace of
  // 0.42 starts one step later.
  EXPECT_NEAR(Distance(rock), 9.f, 1e-4f);
  platform->Step(1);  // the living law again
  EXPECT_NEAR(Distance(rock), 9.f - 0.42f, 1e-4f);

  Reset();
  d.breakable = true;
  breakable = Setup(Vec3(0.f, 0.f, 12.5f), 1.f, 0, d);
  breakable->isDead = true;
  platform->Step(1);
  EXPECT_TRUE(breakable->isDead);  // a breakable one stays dead
  EXPECT_EQ(CountLines("Distancia Menor"), 1u);
}

TEST_F(ObstacleMotionTest, LeavingTheFieldDestroysWithoutReward) {
  struct Case {
    float s;
    float distance;
    bool stays;
  };
  // The limit is 350 times the black hole's scale and is inclusive: 350 stays at scale 1 and 700
  // at scale 2, while 350.5 and 701 go.
  for (const Case c : {Case{1.f, 350.f, true}, Case{1.f, 350.5f, false}, Case{2.f, 700.f, true},
                       Case{2.f, 701.f, false}}) {
    SCOPED_TRACE(testing::Message() << "S=" << c.s << " d=" << c.distance);
    Reset();
    Obstacle* rock = nullptr;
    Load([&](Scene& s) {
      field.blackHole->transform().localScale = Vec3(c.s);
      rock = AddObstacle(s, Vec3(0.f, 0.f, c.distance));
      // Listed by hand, since the test and not the spawner made the obstacle; destruction has to
      // take it off this list.
      field.spawner->spawnedObjectList.push_back(&rock->object());
    }, false);
    // The handle reads as null once the obstacle is destroyed, whereas the raw pointer would
    // dangle.
    Ref<Obstacle> ref = rock;
    platform->Step(1);
    EXPECT_EQ(ref != nullptr, c.stays);
    EXPECT_EQ(field.spawner->spawnedObjectList.size(), c.stays ? 1u : 0u);
    EXPECT_EQ(field.player->playerPoints, 0);
  }
}

TEST_F(ObstacleMotionTest, CentreTriggerKillsAndSwallowsSolidObstacle) {
  Obstacle* rock = nullptr;
  Load([&](Scene& s) {
    ObstacleDesc d;
    d.moneyValue = 25;
    d.scale = Vec3(4.f);
    rock = AddObstacle(s, Vec3(0.f, 0.f, 5.f), d);
    field.spawner->spawnedObjectList.push_back(&rock->object());
  });
  Ref<Obstacle> ref = rock;
  // Falls in at the slow living pace, enters the centre, pays and shrinks to nothing.
  for (int i = 0; i < 200 && ref; ++i) platform->Step(1);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(field.player->playerPoints, 25);
  EXPECT_EQ(CountLines("Entrou no trigger de dentro do buraco negro"), 1u);
  EXPECT_TRUE(field.spawner->spawnedObjectList.empty());
}

TEST_F(ObstacleMotionTest, ContactsThatDoNothing) {
  Obstacle* rock = nullptr;
  Obstacle* other = nullptr;
  Load([&](Scene& s) {
    rock = AddObstacle(s, Vec3(0.f, 0.f, 5.f));
    // An untagged trigger in the way.
    Object* sensor = s.CreateObject("Sensor");
    sensor->transform().localPosition = Vec3(0.f, 0.f, 50.f);
    sensor->AddComponent<Rigidbody>();
    auto* c = sensor->AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = 5.f;
    // Starts at the sensor's own centre, so the two overlap from the beginning.
    other = AddObstacle(s, Vec3(0.f, 0.f, 50.f), Named("other"));
  });
  platform->Step(1);
  // Cleared only after the first step; the zero log count below also shows that the centre had not
  // acted before then.
  field.game->gameIsRunning = false;
  for (int i = 0; i < 30; ++i) platform->Step(1);
  EXPECT_FALSE(rock->isDead);  // inside the centre, but the game is not running
  EXPECT_FALSE(other->isDead);  // touched a collider that is not the centre
  EXPECT_EQ(CountLines("Entrou no trigger de dentro do buraco negro"), 0u);
  EXPECT_EQ(field.player->playerPoints, 0);
}

TEST_F(ObstacleMotionTest, ShrinkFollowsDistanceFromTheOrigin) {
  ObstacleDesc d;
  d.scale = Vec3(2.f, 4.f, 6.f);
  Obstacle* rock = Setup(Vec3(0.f, 0.f, 100.f), 1.f, 0, d, true);
  platform->Step(1);
  rock->CenterFunction();  // starts the shrink at 99.58
  // The scale is the start scale times the current distance over this one, taken separately for
  // each axis.
  const float d0 = Distance(rock);
  EXPECT_FALSE(rock->myCollider->enabled());
  rock->isDead = true;  // falls 2 per step
  // Forty steps of 2 go from 99.58 to 19.58, still too far out for the solid obstacle to be
  // revived and change pace. The ratio ends near 0.197, which leaves x at about 0.39.
  for (int i = 0; i < 40; ++i) {
    platform->Step(1);
    const float ratio = Distance(rock) / d0;
    ASSERT_NEAR(rock->transform().localScale.x, 2.f * ratio, 1e-4f);
    ASSERT_NEAR(rock->transform().localScale.z, 6.f * ratio, 1e-4f);
  }
}

TEST_F(ObstacleMotionTest, RevivedObstaclePushedOutInABossFightRegainsItsScale) {
  ObstacleDesc d;
  d.scale = Vec3(3.f);
  Obstacle* rock = Setup(Vec3(0.f, 0.f, 11.f), 1.f, 0, d);
  field.spawner->isOnBossFight = true;
  // Called before any step, so the shrink's reference distance is exactly 11.
  rock->CenterFunction();  // the shrink starts 11 out
  rock->isDead = true;     // falls 2 per step, and is alive again near the centre
  platform->Step(1);
  EXPECT_FALSE(rock->isDead);
  EXPECT_NEAR(Distance(rock), 9.f, 1e-4f);
  EXPECT_NEAR(rock->transform().localScale.x, 3.f * 9.f / 11.f, 1e-4f);
  platform->Step(1);  // the living law of a boss fight pushes it out past where the shrink began
  EXPECT_NEAR(Distance(rock), 19.f, 1e-4f);
  // At 19 the plain ratio would be 19 / 11 and enlarge the obstacle to about 5.2; the scale has to
  // stop at its full 3.
  EXPECT_EQ(rock->transform().localScale, Vec3(3.f));
}

TEST_F(ObstacleMotionTest, ShrinkStartedOnTheOriginEndsAtOnce) {
  Obstacle* rock = nullptr;
  Load([&](Scene& s) { rock = AddObstacle(s, Vec3(0.f)); }, false);
  Ref<Obstacle> ref = rock;
  platform->Step(1);
  rock->CenterFunction();
  // With a start distance of 0 the ratio would be 0 / 0, so the scale must drop to zero at once;
  // destruction follows on the next step.
  EXPECT_EQ(rock->transform().localScale, Vec3(0.f));
  platform->Step(1);
  EXPECT_EQ(ref, nullptr);
}

TEST_F(ObstacleMotionTest, BreakableBurstsOnceAndGoesWithItsFirstPiece) {
  ObstacleDesc d;
  d.breakable = true;
  d.pieces = 3;
  d.pieceMaxDelay = 0.f;
  d.withExplosion = true;
  Obstacle* rock = Setup(Vec3(0.f, 0.f, 60.f), 1.f, 0, d, true);
  field.spawner->spawnedObjectList.push_back(&rock->object());
  Ref<Obstacle> ref = rock;
  platform->Step(1);
  rock->TakePassiveDamage(0);  // kills and bursts at once
  EXPECT_FALSE(rock->parentCollider->enabled());
  EXPECT_EQ(rock->explosionParticle->playCount(), 1);
  EXPECT_EQ(rock->explosionParticle->material->color(), Color(1.f, 0.5f, 0.f, 1.f));
  // A second call must neither replay the explosion nor pay again; the points at the end stay at
  // 10.
  rock->CenterFunction();  // already burst
  EXPECT_EQ(rock->explosionParticle->playCount(), 1);

  // The pieces fly at 120 per second; the obstacle goes the frame its first piece is off.
  int frames = 0;
  while (ref && frames < 120) {
    platform->Step(1);
    ++frames;
  }
  EXPECT_EQ(ref, nullptr);
  // At 2.4 units per frame, a piece starting near 60 needs roughly 25 frames, so this rules out an
  // obstacle that vanishes with the burst itself.
  EXPECT_GT(frames, 10);
  EXPECT_TRUE(log().Contains("Parts are alive"));
  EXPECT_TRUE(log().Contains("Parts are dead set active false"));
  EXPECT_TRUE(log().Contains("finished 2"));
  EXPECT_TRUE(field.spawner->spawnedObjectList.empty());
  EXPECT_EQ(field.player->playerPoints, 10);
}

TEST_F(ObstacleMotionTest, BreakableWithoutPiecesIsNeverDestroyedByItsBurst) {
  ObstacleDesc d;
  d.breakable = true;
  d.withExplosion = true;
  Obstacle* rock = Setup(Vec3(0.f, 0.f, 60.f), 1.f, 0, d, false);
  Ref<Obstacle> ref = rock;
  platform->Step(1);
  rock->CenterFunction();
  EXPECT_EQ(rock->explosionParticle->playCount(), 1);
  // A burst obstacle goes when its first piece switches off. With no pieces that moment never
  // comes, so it is still there after 100 steps.
  platform->Step(100);
  EXPECT_NE(ref, nullptr);
}

}  // namespace
}  // namespace eh::test
