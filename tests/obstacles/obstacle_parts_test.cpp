// Pieces of breakable obstacles and pooled groups.
#include "obstacles/obstacle_parts.h"

#include <cmath>

#include <gtest/gtest.h>

#include "obstacles/object_pooler.h"
#include "platform/random.h"
#include "obstacles/pooled_parent.h"
#include "support/obstacles_fixture.h"

namespace eh::test {
namespace {

class ObstaclePartsTest : public ObstacleTest {
 protected:
  // A lone piece at `at`, launched after the first frame.
  ObstacleParts* Piece(const Vec3& at, float angle, float maxDelay = 0.f, float sceneSpeed = 120.f) {
    ObstacleParts* part = nullptr;
    Load([&](Scene& s) {
      Object* o = s.CreateObject("piece");
      o->transform().localPosition = at;
      o->transform().localScale = Vec3(2.f);
      o->transform().localRotation = AngleAxis(30.f, Vec3(0.f, 1.f, 0.f));
      part = o->AddComponent<ObstacleParts>();
      part->rotationAngle = angle;
      part->maxDelay = maxDelay;
      part->rotationSpeed = sceneSpeed;
    }, false);
    platform->Step(1);
    return part;
  }

  // Frames until the piece switches off, counting from its launch.
  int FramesUntilOff(ObstacleParts* part, int limit = 400) {
    int frames = 0;
    while (part->object().activeSelf() && frames < limit) {
      platform->Step(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(ObstaclePartsTest, FlightDelayAndSpeed) {
  // Whatever the scene sets, pieces fly at 120 per second after 0 to 0.15 s.
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    Reset();
    platform->engine().random().Seed(seed);
    ObstacleParts* part = Piece(Vec3(0.f, 0.f, 100.f), 0.f, 0.15f, 45.f);
    EXPECT_EQ(part->rotationSpeed, 120.f);
    part->ExplodePart();
    int waited = 0;
    while (!part->canRotate && waited < 30) {
      platform->Step(1);
      ++waited;
    }
    EXPECT_TRUE(part->canRotate);
    EXPECT_LE(waited * 0.02f, 0.15f + 0.02f + 1e-4f);
    const float before = glm::length(part->transform().position());
    platform->Step(1);
    EXPECT_NEAR(before - glm::length(part->transform().position()), 120.f * 0.02f, 1e-3f);
    EXPECT_EQ(part->transform().rotation(), Quat(1.f, 0.f, 0.f, 0.f));
  }
}

TEST_F(ObstaclePartsTest, SwitchOffTable) {
  struct Case {
    float distance;
    float angle;
    float seconds;   // of flight until switched off
    float scale;     // fraction of the start scale left
    float tolerance; // seconds
  };
  const Case cases[] = {
      {100.f, 0.f, 0.82f, 0.59f, 0.05f},  // reaches the black hole (frame steps of 2.4 units)
      {100.f, 90.f, 2.0f, 0.01f, 0.03f},  // never closes in: its shrink ends it
      {1.f, 0.f, 0.02f, 0.99f, 0.011f},   // already there: off in its first flight frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "d=" << c.distance << " angle=" << c.angle);
    Reset();
    ObstacleParts* part = Piece(Vec3(0.f, 0.f, c.distance), c.angle);
    part->ExplodePart();
    platform->Step(1);  // the delay of 0 ends: the flight begins
    ASSERT_TRUE(part->canRotate);
    const int frames = FramesUntilOff(part);
    EXPECT_NEAR(frames * 0.02f, c.seconds, c.tolerance);
    EXPECT_FALSE(part->canRotate);
    EXPECT_FALSE(part->object().activeSelf());
    EXPECT_NEAR(part->transform().localScale.x / 2.f, c.scale, 0.02f);
    if (c.angle == 0.f) {
      EXPECT_LE(glm::length(part->transform().position()), 1.5f);
    }
    // Off means off: nothing changes afterwards.
    const Vec3 scale = part->transform().localScale;
    platform->Step(150);
    EXPECT_EQ(part->transform().localScale, scale);
  }
}

TEST_F(ObstaclePartsTest, FliesAtTheBlackHolesRigidBody) {
  ObstacleParts* part = Piece(Vec3(0.f, 0.f, 100.f), 0.f);
  field.blackHole->transform().SetPosition(Vec3(100.f, 0.f, 100.f));
  part->ExplodePart();
  platform->Step(2);
  const Vec3 p = part->transform().position();
  EXPECT_NEAR(p.z, 100.f, 1e-3f);
  EXPECT_GT(p.x, 0.f);
}

TEST_F(ObstaclePartsTest, ResetObjectRestoresThePiece) {
  ObstacleParts* part = Piece(Vec3(0.f, 0.f, 50.f), 20.f);
  const Vec3 pos = part->transform().localPosition;
  const Quat rot = part->transform().localRotation;
  part->ExplodePart();
  FramesUntilOff(part);
  part->rotationAngle = 70.f;
  part->rotationSpeed = 5.f;
  part->ResetObject();
  EXPECT_TRUE(part->object().activeSelf());
  EXPECT_FALSE(part->canRotate);
  EXPECT_EQ(part->rotationAngle, 20.f);
  EXPECT_EQ(part->rotationSpeed, 120.f);
  EXPECT_EQ(part->transform().localPosition, pos);
  EXPECT_EQ(part->transform().localRotation, rot);
  EXPECT_EQ(part->transform().localScale, Vec3(2.f));
  platform->Step(10);
  EXPECT_EQ(part->transform().localPosition, pos);  // rests until the next burst
  // A reused piece flies again at its next burst.
  part->ExplodePart();
  platform->Step(1);
  ASSERT_TRUE(part->canRotate);
  const Vec3 before = part->transform().position();
  platform->Step(1);
  EXPECT_NEAR(glm::length(part->transform().position() - before), 120.f * 0.02f, 1e-3f);
}

TEST_F(ObstaclePartsTest, PooledParentRecordsItsChildren) {
  ObjectTemplate group{"group", [](Object& root) {
                         for (int i = 0; i < 3; ++i) {
                           Object* c = root.scene().CreateObject(std::string("c").append(std::to_string(i)), &root.transform());
                           c->transform().localPosition = Vec3(10.f * static_cast<float>(i), 0.f, 0.f);
                           c->transform().localRotation = AngleAxis(10.f * static_cast<float>(i), Vec3(0, 1, 0));
                           if (i != 1) ObstacleTest::Fill(*c, ObstacleDesc{});
                         }
                         root.AddComponent<PooledParent>();
                       }};
  ObjectPooler* pooler = nullptr;
  Load([&](Scene& s) {
    pooler = s.CreateObject("Pooler")->AddComponent<ObjectPooler>();
    pooler->pools = {{"group", &group, 1, 0}};
  }, false);
  platform->Step(1);
  Object* g = pooler->SpawnFromPool("group", Vec3(0.f, 0.f, 200.f), Quat(1.f, 0.f, 0.f, 0.f));
  ASSERT_NE(g, nullptr);
  auto* parent = g->GetComponent<PooledParent>();
  ASSERT_EQ(parent->childObstacles.size(), 3u);
  EXPECT_NE(parent->childObstacles[0], nullptr);
  EXPECT_EQ(parent->childObstacles[1], nullptr);  // a child without an obstacle
  EXPECT_EQ(parent->childObstacles[2].get(), g->transform().GetChild(2)->object().GetComponent<Obstacle>());
  ASSERT_EQ(parent->startObstacleLocalPosition.size(), 3u);
  EXPECT_EQ(parent->startObstacleLocalPosition[2], Vec3(20.f, 0.f, 0.f));
  EXPECT_EQ(parent->startObstacleRotation[1], AngleAxis(10.f, Vec3(0, 1, 0)));
  // The children keep their own state when the group is handed out.
  parent->childObstacles[0]->isDead = true;
  parent->OnObjectSpawn();
  EXPECT_TRUE(parent->childObstacles[0]->isDead);
}

}  // namespace
}  // namespace eh::test
