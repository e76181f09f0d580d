/*
 * Checks how a map controller scatters pooled planets and meteors over fixed slots, once at
 * start-up and again whenever its countdown runs out. The fixture registers one pool per kind,
 * then Load builds a scene with the pooler, the controller and two parents whose children are the
 * slots. Tests step frames or call RandomizePositions directly and read the result through Placed.
 * The random draws follow a fixed order, which one test replays with its own generator.
 */
#include "stages/space_map_controller.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "obstacles/object_pooler.h"
#include "platform/random.h"

namespace eh::test {
namespace {

class SpaceMapTest : public ::testing::Test {
 protected:
  SpaceMapTest() {
    // The tags have to match the names the controller builds from its draws: planet_1 to planet_12
    // and meteor_0 to meteor_6.
    for (int k = 1; k <= 12; ++k) AddPool("planet_" + std::to_string(k));
    for (int k = 0; k <= 6; ++k) AddPool("meteor_" + std::to_string(k));
  }

  void AddPool(const std::string& tag) {
    // The pools keep a raw pointer to the template, so it lives on the heap, where growth of the
    // vector does not move it.
    auto t = std::make_unique<ObjectTemplate>();
    t->name = tag;
    t->build = [](Object&) {};
    templates.push_back(std::move(t));
  }

  // Slots at x = 10, 20, ... (planets) and z = 10, 20, ... (meteors).
  void Load(int planetSlots, int meteorSlots, int planets, int meteors, float timer,
            bool poolerActive = true) {
    // The arguments are captured by value, so the builder does not depend on this call's stack
    // when the engine runs it.
    platform.engine().RegisterScene("t", [=, this](Scene& s) {
      Object* poolObject = s.CreateObject("pool");
      auto* pool = poolObject->AddComponent<ObjectPooler>();
      for (auto& t : templates) pool->pools.push_back({t->name, t.get(), 1, 0});
      // An inactive pooler stands for pools that are not ready yet; the test switches it on later.
      if (!poolerActive) poolObject->SetActive(false);
      pooler = poolObject;

      map = s.CreateObject("map")->AddComponent<SpaceMapController>();
      Object* planetParent = s.CreateObject("planets");
      Object* meteorParent = s.CreateObject("meteors");
      for (int i = 0; i < planetSlots; ++i) {
        // The parents stay at the origin, so a slot's local position is also its world position.
        s.CreateObject("slot", &planetParent->transform())->transform().localPosition =
            Vec3(10.f * static_cast<float>(i + 1), 0.f, 0.f);
      }
      for (int i = 0; i < meteorSlots; ++i) {
        s.CreateObject("slot", &meteorParent->transform())->transform().localPosition =
            Vec3(0.f, 0.f, 10.f * static_cast<float>(i + 1));
      }
      map->planetPositions_Parent = &planetParent->transform();
      map->meteorPositions_Parent = &meteorParent->transform();
      map->planetsQtd = planets;
      map->meteorsQtd = meteors;
      map->spawnTimer = timer;
    });
    platform.engine().LoadScene("t");
  }

  // Active pooled objects whose name starts with `prefix`.
  std::vector<Object*> Placed(const std::string& prefix) {
    std::vector<Object*> out;
    for (auto& o : platform.engine().scene().objects()) {
      // Objects waiting in a pool are inactive, so the active flag separates placed ones from
      // spares. rfind with start 0 matches at the beginning of the name only.
      if (!o->destroyed() && o->activeSelf() && o->name.rfind(prefix, 0) == 0) out.push_back(o.get());
    }
    return out;
  }

  HeadlessPlatform platform;
  std::vector<std::unique_ptr<ObjectTemplate>> templates;
  Ref<Object> pooler;
  Ref<SpaceMapController> map;
};

TEST_F(SpaceMapTest, StartUpRefillUsesEverySlotOnce) {
  // The 100 s timer keeps timed refills out of the single frame, so what is placed comes from the
  // start-up refill.
  Load(12, 7, 12, 7, 100.f);
  platform.Step(1);
  const auto planets = Placed("planet_");
  const auto meteors = Placed("meteor_");
  ASSERT_EQ(planets.size(), 12u);
  ASSERT_EQ(meteors.size(), 7u);
  std::set<int> slots;
  for (Object* p : planets) {
    slots.insert(static_cast<int>(std::lround(p->transform().position().x)));
  }
  EXPECT_EQ(slots.size(), 12u);  // one planet per slot
  std::set<int> meteorSlots;
  for (Object* m : meteors) {
    meteorSlots.insert(static_cast<int>(std::lround(m->transform().position().z)));
  }
  EXPECT_EQ(meteorSlots.size(), 7u);
}

// Each placement draws the slot first, then the kind (planets 1..12, meteors 0..6),
// planets before meteors, and takes the slot's world position and rotation.
TEST_F(SpaceMapTest, RefillDrawsSlotThenKindAndTakesTheSlotsPose) {
  Load(5, 4, 0, 0, 100.f);
  platform.Step(1);  // start-up refill with nothing to place
  ASSERT_TRUE(Placed("planet_").empty());
  std::vector<Transform*> planetSlots = map->planetPositions_Parent->children();
  std::vector<Transform*> meteorSlots = map->meteorPositions_Parent->children();
  for (size_t i = 0; i < planetSlots.size(); ++i) {
    // Distinct angles of 20, 40 and so on up to 100 degrees show whether a planet took the
    // rotation of its own slot or of another.
    planetSlots[i]->localRotation = AngleAxis(20.f * static_cast<float>(i + 1), Vec3(0.f, 1.f, 0.f));
  }
  map->planetsQtd = 3;
  map->meteorsQtd = 2;
  for (uint64_t seed : {3u, 11u, 2024u}) {
    SCOPED_TRACE(seed);
    // Clears the previous seed's placements, which would otherwise be counted with the new ones.
    for (Object* o : Placed("planet_")) o->SetActive(false);
    for (Object* o : Placed("meteor_")) o->SetActive(false);
    // No frame may run between seeding and the refill, because another draw from the engine's
    // generator would shift the sequence away from the replay.
    platform.engine().random().Seed(seed);
    map->RandomizePositions();

    Random replay(seed);
    struct Expected {
      std::string name;
      Vec3 position;
      Quat rotation;
    };
    std::vector<Expected> expected;
    // The slot list is taken by value, so erasing used slots leaves the original whole for the
    // next seed. After index 2 of the slots 10 to 50 is drawn, 10, 20, 40 and 50 remain, and index
    // 2 then means 40. Kinds are not removed and may repeat.
    auto draw = [&](std::vector<Transform*> slots, int qtd, const char* prefix, int lo, int hi) {
      for (int n = 0; n < qtd; ++n) {
        const int i = replay.Range(0, static_cast<int>(slots.size()));
        const int k = replay.Range(lo, hi);
        expected.push_back({prefix + std::to_string(k), slots[static_cast<size_t>(i)]->position(),
                            slots[static_cast<size_t>(i)]->rotation()});
        slots.erase(slots.begin() + i);
      }
    };
    // The upper bound is exclusive, so 1 and 13 give kinds 1 to 12. Planets and meteors share one
    // random stream, so swapping these two calls would change both results.
    draw(planetSlots, 3, "planet_", 1, 13);
    draw(meteorSlots, 2, "meteor_", 0, 7);

    std::vector<Object*> placed = Placed("planet_");
    for (Object* m : Placed("meteor_")) placed.push_back(m);
    ASSERT_EQ(placed.size(), expected.size());
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.name);
      bool found = false;
      for (Object* o : placed) {
        if (o->name != e.name || glm::distance(o->transform().position(), e.position) > 1e-4f) continue;
        // q and -q describe the same rotation, hence the absolute value. A slot is used once, so
        // no second object can pass the position check and overwrite this result.
        found = std::abs(glm::dot(o->transform().rotation(), e.rotation)) > 0.9999f;
      }
      EXPECT_TRUE(found);
    }
  }
}

TEST_F(SpaceMapTest, NoQuantitiesPlaceNothing) {
  Load(5, 5, 0, 0, 0.3f);
  // Long enough for several timed refills at 0.3 s, so they are covered as well as the start-up
  // one.
  platform.StepSeconds(2.0);
  EXPECT_TRUE(Placed("planet_").empty());
  EXPECT_TRUE(Placed("meteor_").empty());
}

TEST_F(SpaceMapTest, QuantityAboveTheSlotsStopsWhenTheSlotsRunOut) {
  // Five planets are asked for with two slots and three meteors with one; the refill has to end
  // early instead of drawing from an empty list.
  Load(2, 1, 5, 3, 100.f);
  platform.Step(1);
  EXPECT_EQ(Placed("planet_").size(), 2u);
  EXPECT_EQ(Placed("meteor_").size(), 1u);
}

TEST_F(SpaceMapTest, TimedRefillRestartsTheCountdownAndSkipsOneFrame) {
  Load(3, 0, 1, 0, 0.5f);
  platform.Step(1);
  int refills = 0;
  float previous = map->spawnTimer;
  bool sawSkip = false;
  for (int i = 0; i < 120; ++i) {
    // canSpawn is set in the frame that refills. Comparing it before and after the step tells a
    // refill frame from the skipped frame that follows it.
    const bool wasSet = map->canSpawn;
    platform.Step(1);
    if (map->canSpawn) {
      ++refills;
      EXPECT_FLOAT_EQ(map->spawnTimer, map->defaultSpawnTimer);
    } else if (wasSet) {
      // The frame after a refill does not count down.
      EXPECT_FLOAT_EQ(map->spawnTimer, previous);
      sawSkip = true;
    }
    previous = map->spawnTimer;
  }
  // Period: 0.5 - 0.1 s of countdown plus the skipped frame, about 26 frames.
  EXPECT_EQ(refills, 4);
  EXPECT_TRUE(sawSkip);
}

TEST_F(SpaceMapTest, PoolsReadyLateStillGetTheStartUpRefill) {
  Load(4, 0, 2, 0, 0.2f, /*poolerActive=*/false);
  platform.StepSeconds(0.3);  // the first timed refill finds no pool and places nothing
  EXPECT_TRUE(Placed("planet_").empty());
  pooler->SetActive(true);
  platform.Step(2);
  // The failed attempt did not use up the start-up quantity: both planets arrive once the pools
  // exist.
  EXPECT_EQ(Placed("planet_").size(), 2u);
  EXPECT_TRUE(platform.log().Contains("True"));
  EXPECT_TRUE(platform.log().Contains("False"));
}

}  // namespace
}  // namespace eh::test
