// Destroyed objects and components leave the tree and the callbacks at the end
// of their frame; their memory is freed later, in batches, and the callback
// lists drop stale entries in batches too. These tests churn objects so that
// freed memory is handed out again, which is where a stale entry in a callback
// list or a tree would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace eh {
namespace {

// Counts the per-frame and physics-step calls each counter gets in each frame.
struct Calls {
  std::map<const void*, int> frames;
  std::map<const void*, int> steps;
  int total = 0;
};
Calls* gCalls = nullptr;

class Counter : public Component {
 public:
  int lifeFrames = -1;  // destroys its own object after this many frames (-1: never)
  void OnFrame() override {
    ++gCalls->frames[this];
    ++gCalls->total;
    if (lifeFrames >= 0 && --lifeFrames < 0) scene().Destroy(&object());
  }
  void OnPhysicsStep() override { ++gCalls->steps[this]; }
};

// Counts its calls by type, so a freed one's reused memory cannot be mistaken for it.
class Late : public Component {
 public:
  static inline int calls = 0;
  void OnCreate() override { ++calls; }
  void OnFrame() override { ++calls; }
  void OnPhysicsStep() override { ++calls; }
};

// Destroys its target in its first frame and adds a Late to it in the next,
// while the destroyed object's memory still waits.
class Adder : public Component {
 public:
  Object* target = nullptr;
  Late* late = nullptr;
  int frames = 0;
  void OnFrame() override {
    if (++frames == 1) scene().Destroy(target);
    if (frames == 2) late = target->AddComponent<Late>();
  }
};

// A component that takes no callbacks (it drops out of the lists after one).
class Quiet : public Component {};

// Each frame makes `perFrame` short-lived objects, some with children and a
// second component destroyed on its own, and destroys last frame's batch.
class Churner : public Component {
 public:
  int perFrame = 12;
  std::vector<Ref<Object>> last;
  void OnFrame() override {
    for (auto& h : last) {
      if (Object* o = h.get()) scene().Destroy(o);
    }
    last.clear();
    for (int i = 0; i < perFrame; ++i) {
      Object* o = scene().CreateObject("churn");
      o->AddComponent<Counter>();
      Component* extra = o->AddComponent<Quiet>();
      if (i % 3 == 0) scene().Destroy(extra);
      if (i % 4 == 0) scene().CreateObject("churn-child", &o->transform())->AddComponent<Counter>();
      if (i % 5 == 0) o->AddComponent<Counter>()->lifeFrames = 0;  // goes by itself next frame
      else last.emplace_back(o);
    }
  }
};

// Takes a few calls of each kind, then stops taking them as a type without
// the callback would.
class Tiring : public Component {
 public:
  int frames = 0;
  int steps = 0;
  void OnFrame() override {
    if (++frames >= 3) Component::OnFrame();
  }
  void OnPhysicsStep() override {
    if (++steps >= 2) Component::OnPhysicsStep();
  }
};

class DestructionTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
  Calls calls;
  HeadlessPlatform platform;
  Engine& engine = platform.engine();
  Scene& scene() { return engine.scene(); }
  void Load(const std::string& name, std::function<void(Scene&)> build) {
    engine.RegisterScene(name, std::move(build));
    engine.LoadScene(name);
  }
  // One frame; true when every live counter got exactly one per-frame call.
  ::testing::AssertionResult StepOnce() {
    calls.frames.clear();
    platform.Step(1);
    for (const auto& [who, n] : calls.frames) {
      if (n != 1) return ::testing::AssertionFailure() << n << " per-frame calls to one component";
    }
    for (const auto& [who, n] : calls.steps) {
      if (n > 1) return ::testing::AssertionFailure() << n << " physics steps to one component";
    }
    calls.steps.clear();
    return ::testing::AssertionSuccess();
  }
};

TEST_F(DestructionTest, DestroyedThingsLeaveTheTreeAtOnceThoughTheirMemoryWaits) {
  Object* parent = nullptr;
  Object* keep = nullptr;
  Object* gone = nullptr;
  Object* both = nullptr;
  Load("s", [&](Scene& s) {
    parent = s.CreateObject("parent");
    keep = s.CreateObject("keep", &parent->transform());
    gone = s.CreateObject("gone", &parent->transform());
    keep->AddComponent<Counter>();
    gone->AddComponent<Counter>();
    both = s.CreateObject("both");
    both->AddComponent<Quiet>();
    both->AddComponent<Counter>();
  });
  ASSERT_TRUE(StepOnce());
  Ref<Object> goneRef(gone);
  Ref<Component> quietRef(both->GetComponent<Quiet>());
  // Destroyed in one frame, with a new object made in the same frame.
  scene().Destroy(gone);
  scene().Destroy(both->GetComponent<Quiet>());
  Object* fresh = scene().CreateObject("fresh", &parent->transform());
  fresh->AddComponent<Counter>();
  ASSERT_TRUE(StepOnce());

  EXPECT_EQ(goneRef, nullptr);
  EXPECT_EQ(quietRef, nullptr);
  EXPECT_EQ(scene().FindObject("gone"), nullptr);
  EXPECT_EQ(scene().liveObjectCount(), 4u);
  ASSERT_EQ(parent->transform().childCount(), 2);
  EXPECT_EQ(parent->transform().GetChild(0), &keep->transform());
  EXPECT_EQ(parent->transform().GetChild(1), &fresh->transform());
  ASSERT_EQ(both->components().size(), 1u);
  EXPECT_EQ(both->GetComponent<Quiet>(), nullptr);
  EXPECT_NE(both->GetComponent<Counter>(), nullptr);

  // Frames later, with new things made in between, the handles stay null.
  for (int i = 0; i < 20; ++i) {
    scene().CreateObject("more")->AddComponent<Counter>();
    ASSERT_TRUE(StepOnce());
  }
  EXPECT_EQ(goneRef, nullptr);
  EXPECT_EQ(quietRef, nullptr);
  EXPECT_EQ(parent->transform().childCount(), 2);
}

TEST_F(DestructionTest, AComponentAddedToADestroyedObjectGoesWithIt) {
  Late::calls = 0;
  Adder* adder = nullptr;
  Load("s", [&](Scene& s) {
    adder = s.CreateObject("adder")->AddComponent<Adder>();
    adder->target = s.CreateObject("target");
  });
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(StepOnce());
  ASSERT_NE(adder->late, nullptr);
  EXPECT_EQ(Ref<Component>(adder->late), nullptr);
  // Enough churn for the destroyed object to be freed and its memory reused.
  scene().CreateObject("churner")->AddComponent<Churner>();
  for (int frame = 0; frame < 100; ++frame) ASSERT_TRUE(StepOnce()) << "frame " << frame;
  EXPECT_EQ(Late::calls, 0);
}

TEST_F(DestructionTest, ChurnGetsEveryCallOnceAndFreesTheMemory) {
  Load("s", [](Scene& s) { s.CreateObject("churner")->AddComponent<Churner>(); });
  for (int frame = 0; frame < 300; ++frame) {
    ASSERT_TRUE(StepOnce()) << "frame " << frame;
    // Destroyed objects wait for a while, but not for ever.
    ASSERT_LT(scene().objects().size(), 4 * scene().liveObjectCount() + 200) << "frame " << frame;
  }
  // This frame's batch, its children and those that destroy themselves.
  EXPECT_LT(scene().liveObjectCount(), 40u);
  EXPECT_GT(calls.total, 300 * 12);
}

TEST_F(DestructionTest, ASceneLoadFreesWhatWaits) {
  Object* kept = nullptr;
  Load("first", [&](Scene& s) {
    s.CreateObject("churner")->AddComponent<Churner>();
    kept = s.CreateObject("kept");
    kept->AddComponent<Counter>();
    kept->AddComponent<Quiet>();
  });
  engine.KeepAcrossLoads(kept);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(StepOnce());
  scene().Destroy(kept->GetComponent<Quiet>());
  ASSERT_TRUE(StepOnce());
  Load("second", [](Scene& s) {
    for (int i = 0; i < 30; ++i) s.CreateObject("next")->AddComponent<Counter>();
  });
  // Only the kept tree and the new scene's objects are left, destroyed or not.
  EXPECT_EQ(scene().objects().size(), 31u);
  EXPECT_EQ(kept->components().size(), 1u);
  // The new scene's components may sit where the old ones were.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(StepOnce());
  EXPECT_EQ(calls.frames.size(), 31u);
}

TEST_F(DestructionTest, AComponentThatStopsTakingCallsGetsNoMore) {
  std::vector<Tiring*> tired;
  Load("s", [&](Scene& s) {
    s.CreateObject("churner")->AddComponent<Churner>();
    for (int i = 0; i < 4; ++i) tired.push_back(s.CreateObject("tired")->AddComponent<Tiring>());
  });
  for (int frame = 0; frame < 200; ++frame) {
    if (frame % 20 == 0) tired.push_back(scene().CreateObject("tired")->AddComponent<Tiring>());
    ASSERT_TRUE(StepOnce()) << "frame " << frame;
  }
  for (const Tiring* t : tired) {
    EXPECT_EQ(t->frames, 3);
    EXPECT_EQ(t->steps, 2);
  }
}

}  // namespace
}  // namespace eh
