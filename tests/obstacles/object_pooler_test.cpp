#include "obstacles/object_pooler.h"

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "obstacles/i_pooled_object.h"
#include "platform/log.h"

namespace eh {
namespace {

// Records each hand-out and what the object looked like at that moment.
class SpawnProbe : public Component, public IPooledObject {
 public:
  int spawns = 0;
  bool activeAtSpawn = false;
  Vec3 positionAtSpawn{0.f};
  Quat rotationAtSpawn{1.f, 0.f, 0.f, 0.f};
  void OnObjectSpawn() override {
    ++spawns;
    activeAtSpawn = object().activeSelf();
    positionAtSpawn = transform().position();
    rotationAtSpawn = transform().rotation();
  }
};

// Counts creation callbacks, to show pooled objects are made once.
class CreateCounter : public Component {
 public:
  static inline int created = 0;
  void OnCreate() override { ++created; }
};

class ObjectPoolerTest : public ::testing::Test {
 protected:
  ObjectPoolerTest() {
    probed = {"probed", [](Object& root) {
                root.AddComponent<SpawnProbe>();
                root.AddComponent<CreateCounter>();
              }};
    plain = {"plain", [](Object&) {}};
    CreateCounter::created = 0;
  }

  // Builds a scene with one pooler holding `pools`; `beforeFirstFrame` runs in the builder.
  void Load(std::vector<Pool> pools, std::function<void(ObjectPooler&)> beforeFirstFrame = {}) {
    platform.engine().RegisterScene("t", [this, pools, beforeFirstFrame](Scene& s) {
      pooler = s.CreateObject("Pooler")->AddComponent<ObjectPooler>();
      pooler->pools = pools;
      if (beforeFirstFrame) beforeFirstFrame(*pooler);
    });
    platform.engine().LoadScene("t");
  }

  std::vector<Object*> Queue(const std::string& tag) {
    std::vector<Object*> out;
    for (const Ref<Object>& r : pooler->poolDictionary.at(tag)) out.push_back(r.get());
    return out;
  }

  Object* Spawn(const std::string& tag) { return pooler->SpawnFromPool(tag, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f)); }

  HeadlessPlatform platform;
  ObjectTemplate probed;
  ObjectTemplate plain;
  ObjectPooler* pooler = nullptr;
};

TEST_F(ObjectPoolerTest, ClosedUntilFirstFrameAndSilent) {
  Object* early = reinterpret_cast<Object*>(1);
  bool openEarly = true;
  Load({{"rock", &probed, 2, 0}}, [&](ObjectPooler& p) {
    openEarly = p.canSpawn;
    early = p.SpawnFromPool("rock", Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
  });
  EXPECT_FALSE(openEarly);
  EXPECT_EQ(early, nullptr);
  EXPECT_TRUE(platform.log().lines().empty());

  platform.Step(1);
  EXPECT_TRUE(pooler->canSpawn);
  const auto queue = Queue("rock");
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(CreateCounter::created, 2);  // made (and created) once, at the first frame
  for (Object* o : queue) EXPECT_FALSE(o->activeSelf());
}

TEST_F(ObjectPoolerTest, UnknownTagWarnsOnceAndYieldsNone) {
  Load({{"rock", &probed, 1, 0}});
  platform.Step(1);
  EXPECT_EQ(Spawn("Rock"), nullptr);  // case-sensitive
  ASSERT_EQ(platform.log().lines().size(), 1u);
  EXPECT_EQ(platform.log().lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(platform.log().lines()[0].text, "Pool with tag Rockdoesnt exist");
}

TEST_F(ObjectPoolerTest, HandsOutInTurnAndGrowsWhenHeadIsInUse) {
  Load({{"rock", &probed, 2, 0}});
  platform.Step(1);
  const auto made = Queue("rock");
  Object* a = made[0];
  Object* b = made[1];

  EXPECT_EQ(Spawn("rock"), a);
  EXPECT_EQ(Spawn("rock"), b);
  EXPECT_EQ(Queue("rock"), (std::vector<Object*>{a, b}));

  Object* c = Spawn("rock");  // both in use: one more
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(Queue("rock"), (std::vector<Object*>{a, b, c}));
  EXPECT_EQ(c->GetComponent<SpawnProbe>()->spawns, 1);

  // A returns by being switched off; B behind it is still in use.
  a->SetActive(false);
  EXPECT_EQ(Spawn("rock"), a);
  EXPECT_EQ(Queue("rock"), (std::vector<Object*>{b, c, a}));
  Object* d = Spawn("rock");
  EXPECT_NE(d, b);
  EXPECT_EQ(Queue("rock"), (std::vector<Object*>{b, c, a, d}));
  EXPECT_EQ(a->GetComponent<SpawnProbe>()->spawns, 2);
}

TEST_F(ObjectPoolerTest, OnlyTheHeadIsTested) {
  Load({{"rock", &probed, 2, 0}});
  platform.Step(1);
  const auto made = Queue("rock");
  Spawn("rock");  // A handed out (and stays active); queue B, A
  Spawn("rock");  // B handed out; queue A, B
  made[1]->SetActive(false);  // B free, behind A which is in use
  Object* next = Spawn("rock");
  EXPECT_NE(next, made[1]);
  EXPECT_FALSE(made[1]->activeSelf());
  EXPECT_EQ(Queue("rock").size(), 3u);
}

TEST_F(ObjectPoolerTest, PlacesActivatesThenNotifies) {
  Load({{"rock", &probed, 1, 0}, {"plain", &plain, 1, 0}});
  platform.Step(1);
  const Vec3 at(10.f, 2.f, -30.f);
  const Quat turn = AngleAxis(45.f, Vec3(0.f, 1.f, 0.f));
  Object* o = pooler->SpawnFromPool("rock", at, turn);
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->activeSelf());
  auto* probe = o->GetComponent<SpawnProbe>();
  EXPECT_EQ(probe->spawns, 1);
  EXPECT_TRUE(probe->activeAtSpawn);
  EXPECT_NEAR(glm::length(probe->positionAtSpawn - at), 0.f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(probe->rotationAtSpawn, turn)), 1.f, 1e-5f);

  // An object without the interface is simply handed out.
  Object* p = pooler->SpawnFromPool("plain", at, turn);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->activeSelf());
  EXPECT_NEAR(glm::length(p->transform().position() - at), 0.f, 1e-4f);
}

TEST_F(ObjectPoolerTest, RepeatedTagKeepsThePoolsClosed) {
  Load({{"rock", &probed, 1, 0}, {"rock", &plain, 1, 0}});
  platform.Step(1);
  EXPECT_FALSE(pooler->canSpawn);
  EXPECT_EQ(pooler->poolDictionary.size(), 1u);
  EXPECT_EQ(Spawn("rock"), nullptr);
  EXPECT_GE(platform.log().WarningCount(), 1u);
}

TEST_F(ObjectPoolerTest, DestroyedHeadIsDroppedAndEmptyPoolGrows) {
  Load({{"rock", &probed, 2, 0}, {"none", &probed, 0, 0}});
  platform.Step(1);
  const auto made = Queue("rock");
  platform.engine().scene().Destroy(made[0]);
  platform.Step(1);

  EXPECT_EQ(Spawn("rock"), made[1]);  // the destroyed head is skipped
  EXPECT_EQ(Queue("rock"), (std::vector<Object*>{made[1]}));

  // All gone: the pool grows by one.
  platform.engine().scene().Destroy(made[1]);
  platform.Step(1);
  Object* fresh = Spawn("rock");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Queue("rock"), (std::vector<Object*>{fresh}));

  // A pool filled with nothing grows on each request while its objects are in use.
  Object* first = Spawn("none");
  Object* second = Spawn("none");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(Queue("none"), (std::vector<Object*>{first, second}));
  EXPECT_EQ(platform.log().WarningCount(), 0u);
}

TEST_F(ObjectPoolerTest, SecondPoolerRemovesItself) {
  // A handle, not a pointer: the second pooler is gone once the load is over.
  Ref<ObjectPooler> secondRef;
  Load({{"rock", &probed, 1, 0}}, [&](ObjectPooler&) {
    secondRef = platform.engine().scene().CreateObject("Pooler2")->AddComponent<ObjectPooler>();
  });
  platform.Step(1);
  EXPECT_EQ(ObjectPooler::instance.get(), pooler);
  EXPECT_EQ(secondRef, nullptr);
}

}  // namespace
}  // namespace eh
