#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace eh {
namespace {

std::vector<std::string>* gEvents = nullptr;

void Record(const std::string& what) {
  if (gEvents) gEvents->push_back(what);
}

// Records every callback it receives, prefixed with its label.
class Recorder : public Component {
 public:
  std::string label = "r";
  void OnCreate() override { Record(label + ":create"); }
  void OnEnable() override { Record(label + ":enable"); }
  void OnFirstFrame() override { Record(label + ":first"); }
  void OnFrame() override { Record(label + ":frame"); }
  void OnPhysicsStep() override { Record(label + ":physics"); }
  void OnDisable() override { Record(label + ":disable"); }
  void OnDestroy() override { Record(label + ":destroy"); }
  void OnPause(bool p) override { Record(label + (p ? ":pause" : ":resume")); }
  void OnQuit() override { Record(label + ":quit"); }
  void OnSceneLoaded(std::string_view n) override { Record(label + ":loaded " + std::string(n)); }
};
class Early : public Recorder {};
class Late : public Recorder {};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents = &events; }
  void TearDown() override { gEvents = nullptr; }
  std::vector<std::string> events;
  HeadlessPlatform platform;
  Engine& engine = platform.engine();
  void Load(std::function<void(Scene&)> build) {
    engine.RegisterScene("test", std::move(build));
    engine.LoadScene("test");
  }
  std::vector<std::string> Take() {
    auto e = events;
    events.clear();
    return e;
  }
};

TEST_F(EngineTest, CallbackOrderWithinFirstFrames) {
  // 1/60 s frames with a 0.02 s fixed step: frame 1 has no physics step, frame 2 has one.
  Load([](Scene& s) { s.CreateObject("a")->AddComponent<Recorder>()->label = "a"; });
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:create", "a:enable", "a:loaded test"}));
  platform.Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:first", "a:frame"}));
  platform.Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:physics", "a:frame"}));
}

TEST_F(EngineTest, ExecutionOrderDecidesFirstFrameAndFrameOrder) {
  engine.SetExecutionOrder<Early>(-10);
  engine.SetExecutionOrder<Late>(10);
  Load([](Scene& s) {
    s.CreateObject("late")->AddComponent<Late>()->label = "late";
    s.CreateObject("mid")->AddComponent<Recorder>()->label = "mid";
    s.CreateObject("early")->AddComponent<Early>()->label = "early";
  });
  Take();
  platform.Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"early:first", "mid:first", "late:first",
                                              "early:frame", "mid:frame", "late:frame"}));
}

TEST_F(EngineTest, SceneLoadCreatesInExecutionOrder) {
  engine.SetExecutionOrder<Early>(-10);
  engine.SetExecutionOrder<Late>(10);
  Load([](Scene& s) {
    s.CreateObject("late")->AddComponent<Late>()->label = "late";
    s.CreateObject("early")->AddComponent<Early>()->label = "early";
  });
  EXPECT_EQ(Take(), (std::vector<std::string>{"early:create", "early:enable", "late:create",
                                              "late:enable", "late:loaded test",
                                              "early:loaded test"}));
}

TEST_F(EngineTest, FieldsSetInABuilderAreSeenByOnCreate) {
  struct Reads : Component {
    int value = 0;
    int seen = -1;
    void OnCreate() override { seen = value; }
  };
  Reads* r = nullptr;
  Load([&](Scene& s) {
    r = s.CreateObject("o")->AddComponent<Reads>();
    r->value = 7;
  });
  EXPECT_EQ(r->seen, 7);
}

TEST_F(EngineTest, ComponentCreatedDuringAFrameGetsItsFirstFrameNextFrame) {
  struct Spawner : Component {
    bool spawned = false;
    void OnFrame() override {
      if (spawned) return;
      spawned = true;
      auto* o = scene().CreateObject("child");
      o->AddComponent<Recorder>()->label = "c";
    }
  };
  Load([](Scene& s) { s.CreateObject("s")->AddComponent<Spawner>(); });
  Take();
  platform.Step(1);
  // Created with its label unset at creation time: the default label.
  EXPECT_EQ(Take(), (std::vector<std::string>{"r:create", "r:enable"}));
  platform.Step(1);
  auto ev = Take();
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev.front(), "c:first");
  EXPECT_EQ(ev.back(), "c:frame");
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  struct Killer : Component {
    Ref<Object> target;
    bool seenDuringFrame = false;
    void OnFrame() override {
      if (!target) return;
      scene().Destroy(target.get());
      seenDuringFrame = target != nullptr;
    }
  };
  Object* victim = nullptr;
  Killer* killer = nullptr;
  Load([&](Scene& s) {
    victim = s.CreateObject("victim");
    victim->AddComponent<Recorder>()->label = "v";
    s.CreateObject("child", &victim->transform())->AddComponent<Recorder>()->label = "vc";
    killer = s.CreateObject("killer")->AddComponent<Killer>();
    killer->target = victim;
  });
  Ref<Object> handle(victim);
  Ref<Recorder> comp(victim->GetComponent<Recorder>());
  Take();
  platform.Step(1);
  EXPECT_TRUE(killer->seenDuringFrame);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(comp, nullptr);
  auto ev = Take();
  // Both objects are disabled before either is destroyed.
  std::vector<std::string> tail(ev.end() - 4, ev.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"v:disable", "vc:disable", "v:destroy", "vc:destroy"}));
  EXPECT_EQ(engine.scene().FindObject("victim"), nullptr);
  EXPECT_EQ(engine.scene().FindObject("child"), nullptr);
}

TEST_F(EngineTest, DestroyOutsideAFrameWhoseCallbackDestroysMore) {
  // Each OnDestroy removes the next object; outside a frame all of it happens in
  // the one Destroy call, and every component still hears its callbacks once.
  struct Chain : Recorder {
    Ref<Object> next;
    void OnDestroy() override {
      Recorder::OnDestroy();
      if (next) scene().Destroy(next.get());
    }
  };
  Load([](Scene&) {});
  Scene& s = engine.scene();
  Object* a = s.CreateObject("a");
  Object* b = s.CreateObject("b");
  Object* c = s.CreateObject("c");
  Chain* a1 = a->AddComponent<Chain>();
  a1->label = "a1";
  a1->next = b;
  a->AddComponent<Recorder>()->label = "a2";
  Chain* b1 = b->AddComponent<Chain>();
  b1->label = "b1";
  b1->next = c;
  b->AddComponent<Recorder>()->label = "b2";
  c->AddComponent<Recorder>()->label = "c1";
  Take();
  s.Destroy(a);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a1:disable", "a2:disable", "a1:destroy", "a2:destroy",
                                              "b1:disable", "b2:disable", "b1:destroy", "b2:destroy",
                                              "c1:disable", "c1:destroy"}));
  EXPECT_EQ(s.liveObjectCount(), 0u);
  EXPECT_TRUE(s.objects().empty());
}

TEST_F(EngineTest, DelayedDestroyWaitsScaledSeconds) {
  Object* o = nullptr;
  Load([&](Scene& s) { o = s.CreateObject("o"); });
  Ref<Object> h(o);
  engine.scene().Destroy(o, 0.5f);
  platform.Step(29);
  EXPECT_NE(h, nullptr);
  platform.Step(2);
  EXPECT_EQ(h, nullptr);

  // Timers set in any order each end at their own time; one whose object went
  // first holds up none of the others.
  Object* late = engine.scene().CreateObject("late");
  Object* gone = engine.scene().CreateObject("gone");
  Object* soon = engine.scene().CreateObject("soon");
  Ref<Object> lateRef(late), goneRef(gone), soonRef(soon);
  engine.scene().Destroy(late, 1.f);
  engine.scene().Destroy(gone, 0.1f);
  engine.scene().Destroy(soon, 0.5f);
  engine.scene().Destroy(gone);
  EXPECT_EQ(goneRef, nullptr);
  platform.Step(29);
  EXPECT_NE(soonRef, nullptr);
  platform.Step(2);
  EXPECT_EQ(soonRef, nullptr);
  EXPECT_NE(lateRef, nullptr);
  platform.Step(30);
  EXPECT_EQ(lateRef, nullptr);
}

// Routine timing: the first step runs at once; next-frame and seconds waits.
class Stepper : public Component {
 public:
  std::vector<std::string> log;
  Routine Run() {
    log.push_back("start " + std::to_string(time().frameCount()));
    co_await NextFrame{};
    log.push_back("next " + std::to_string(time().frameCount()));
    co_await WaitSeconds{0.5f};
    log.push_back("half " + std::to_string(time().frameCount()));
    co_await WaitSeconds{0.f};
    log.push_back("zero " + std::to_string(time().frameCount()));
  }
  Routine Forever(int* counter) {
    for (;;) {
      ++*counter;
      co_await NextFrame{};
    }
  }
};

TEST_F(EngineTest, RoutineTiming) {
  Stepper* s = nullptr;
  Load([&](Scene& sc) { s = sc.CreateObject("s")->AddComponent<Stepper>(); });
  platform.Step(1);  // frame 1
  s->StartRoutine(s->Run());
  EXPECT_EQ(s->log, (std::vector<std::string>{"start 1"}));
  platform.Step(1);  // frame 2
  EXPECT_EQ(s->log.back(), "next 2");
  // 0.5 s at 60 fps: 30 frames after frame 2.
  platform.Step(29);
  EXPECT_EQ(s->log.back(), "next 2");
  platform.Step(1);
  EXPECT_EQ(s->log.back(), "half 32");
  platform.Step(1);
  EXPECT_EQ(s->log.back(), "zero 33");
  EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

TEST_F(EngineTest, RoutinesStopOnRequestAndEndWithTheirComponent) {
  Stepper* s = nullptr;
  Stepper* t = nullptr;
  Load([&](Scene& sc) {
    s = sc.CreateObject("s")->AddComponent<Stepper>();
    t = sc.CreateObject("t")->AddComponent<Stepper>();
  });
  int a = 0, b = 0;
  s->StartRoutine(s->Forever(&a));
  t->StartRoutine(t->Forever(&b));
  platform.Step(3);
  EXPECT_EQ(a, 4);
  s->StopAllRoutines();
  platform.Step(3);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 7);
  engine.scene().Destroy(&t->object());
  platform.Step(3);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(engine.liveRoutineCount(), 0u);
}

TEST_F(EngineTest, TimeScaleSlowsWaits) {
  Stepper* s = nullptr;
  Load([&](Scene& sc) { s = sc.CreateObject("s")->AddComponent<Stepper>(); });
  engine.time().timeScale = 0.5f;
  s->StartRoutine(s->Run());
  platform.Step(1);
  platform.Step(59);
  EXPECT_EQ(s->log.back(), "next 1");
  platform.Step(1);
  EXPECT_EQ(s->log.back(), "half 61");
}

TEST_F(EngineTest, OneFixedStepForCallbacksAndTheCollisionWorld) {
  struct StepProbe : Component {
    std::vector<float> deltas;
    void OnPhysicsStep() override { deltas.push_back(time().deltaTime()); }
  };
  StepProbe* probe = nullptr;
  Rigidbody* body = nullptr;
  Load([&](Scene& s) {
    Object* o = s.CreateObject("o");
    probe = o->AddComponent<StepProbe>();
    body = o->AddComponent<Rigidbody>();
    body->isKinematic = false;
    body->velocity = Vec3(1.f, 0.f, 0.f);
  });
  engine.time().fixedDeltaTime = 0.05f;
  platform.Step(1);  // first frames only
  platform.Step(6);  // 0.1 s: two steps of 0.05 s
  EXPECT_EQ(probe->deltas, (std::vector<float>{0.05f, 0.05f}));
  EXPECT_NEAR(body->position().x, 0.1f, 1e-5f);
}

TEST_F(EngineTest, HeadlessWallClockRunsInRealTimeWhateverTheTimeScale) {
  engine.time().timeScale = 0.25f;
  const int64_t start = ToUnixSeconds(platform.clock().Now());
  platform.Step(120);  // two seconds of frames
  EXPECT_EQ(ToUnixSeconds(platform.clock().Now()) - start, 2);
  EXPECT_NEAR(engine.time().time(), 0.5, 1e-4);
}

TEST_F(EngineTest, DelayedCallByName) {
  struct Caller : Component {
    int calls = 0;
    bool CallByName(std::string_view n) override {
      if (n != "Ping") return false;
      ++calls;
      return true;
    }
  };
  Caller* c = nullptr;
  Load([&](Scene& s) { c = s.CreateObject("c")->AddComponent<Caller>(); });
  c->Invoke("Ping", 1.5f);
  c->Invoke("Nope", 0.f);
  platform.Step(89);
  EXPECT_EQ(c->calls, 0);
  platform.Step(1);
  EXPECT_EQ(c->calls, 1);
  EXPECT_TRUE(platform.log().Contains("delayed call to an unknown operation: Nope"));
  c->Invoke("Ping", 0.1f);
  c->CancelInvoke();
  platform.Step(20);
  EXPECT_EQ(c->calls, 1);
}

TEST_F(EngineTest, SceneLoadKeepsOnlySurvivingObjects) {
  Object* kept = nullptr;
  Object* gone = nullptr;
  engine.RegisterScene("one", [&](Scene& s) {
    kept = s.CreateObject("kept");
    kept->AddComponent<Recorder>()->label = "k";
    gone = s.CreateObject("gone");
    gone->AddComponent<Recorder>()->label = "g";
  });
  engine.RegisterScene("two", [](Scene& s) { s.CreateObject("fresh")->AddComponent<Recorder>()->label = "f"; });
  engine.LoadScene("one");
  engine.KeepAcrossLoads(kept);
  Ref<Object> keptH(kept), goneH(gone);
  platform.Step(1);
  Take();
  struct Loader : Component {
    void OnFrame() override { engine().LoadScene("two"); }
  };
  engine.scene().CreateObject("loader")->AddComponent<Loader>();
  platform.Step(1);
  EXPECT_NE(keptH, nullptr);
  EXPECT_EQ(goneH, nullptr);
  EXPECT_EQ(engine.scene().name(), "two");
  EXPECT_NE(engine.scene().FindObject("kept"), nullptr);
  EXPECT_NE(engine.scene().FindObject("fresh"), nullptr);
  auto ev = Take();
  EXPECT_NE(std::find(ev.begin(), ev.end(), "g:destroy"), ev.end());
  EXPECT_EQ(std::find(ev.begin(), ev.end(), "k:destroy"), ev.end());
  EXPECT_NE(std::find(ev.begin(), ev.end(), "k:loaded two"), ev.end());
  EXPECT_NE(std::find(ev.begin(), ev.end(), "f:loaded two"), ev.end());
}

// The scene's lists of tagged objects follow every change of tag, keep scene
// order, drop objects once freed and move with trees kept across a load.
TEST_F(EngineTest, TaggedObjectsAreListedInSceneOrderThroughRetagsFreesAndLoads) {
  std::vector<Object*> made;
  engine.RegisterScene("one", [&](Scene& s) {
    for (const char* name : {"a", "b", "c", "d"}) made.push_back(s.CreateObject(name));
  });
  engine.RegisterScene("two", [](Scene& s) { s.CreateObject("fresh")->SetTag("Rock"); });
  engine.LoadScene("one");
  Scene& one = engine.scene();
  const auto names = [&](std::string_view tag) {
    std::vector<std::string> out;
    for (const Object* o : engine.scene().Tagged(tag)) out.push_back(o->name);
    return out;
  };
  made[2]->SetTag("Rock");
  made[0]->SetTag("Rock");  // listed in scene order, not in the order tagged
  made[3]->SetTag("Ship");
  made[1]->SetTag("Rock");
  made[1]->SetTag("Rock");  // the same tag again changes nothing
  EXPECT_EQ(names("Rock"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(names("Ship"), (std::vector<std::string>{"d"}));
  EXPECT_TRUE(names("Untagged").empty());
  made[0]->SetTag("Ship");
  EXPECT_EQ(names("Rock"), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(names("Ship"), (std::vector<std::string>{"a", "d"}));
  one.Destroy(made[1]);  // outside a frame: destroyed and freed at once
  EXPECT_EQ(names("Rock"), (std::vector<std::string>{"c"}));
  engine.KeepAcrossLoads(made[3]);
  engine.LoadScene("two");
  platform.Step(1);
  EXPECT_EQ(names("Rock"), (std::vector<std::string>{"fresh"}));
  EXPECT_EQ(names("Ship"), (std::vector<std::string>{"d"}));
}

// The singleton rule: a newcomer takes an empty or destroyed place, else removes itself.
class Single : public Component {
 public:
  static inline Ref<Single> instance;
  void OnCreate() override {
    if (instance != nullptr && instance.get() != this) {
      scene().Destroy(&object());
      return;
    }
    instance = this;
  }
};

TEST_F(EngineTest, SingletonRuleWithADestroyedInstance) {
  Single* first = nullptr;
  Load([&](Scene& s) {
    first = s.CreateObject("first")->AddComponent<Single>();
    s.CreateObject("second")->AddComponent<Single>();
  });
  platform.Step(1);
  EXPECT_EQ(Single::instance.get(), first);
  EXPECT_EQ(engine.scene().FindObject("second"), nullptr);
  engine.LoadScene("test");  // a fresh load: the old instance is destroyed with its scene
  platform.Step(1);
  ASSERT_NE(Single::instance, nullptr);
  EXPECT_EQ(&Single::instance->object(), engine.scene().FindObject("first"));
}

TEST_F(EngineTest, SelfRemovalDuringAddComponentOutsideAFrameWaitsForTheFrameEnd) {
  Load([](Scene& s) { s.CreateObject("first")->AddComponent<Single>(); });
  Object* extra = engine.scene().CreateObject("extra");
  Single* second = extra->AddComponent<Single>();  // removes its object in OnCreate
  Ref<Object> extraRef(extra);
  // The pointer stays good for the caller until the frame ends.
  EXPECT_EQ(&second->object(), extra);
  EXPECT_NE(extraRef, nullptr);
  platform.Step(1);
  EXPECT_EQ(extraRef, nullptr);
  EXPECT_NE(Single::instance, nullptr);
}

TEST_F(EngineTest, InactiveObjectsDeferCreationAndSkipCallbacks) {
  Object* o = nullptr;
  Load([&](Scene& s) {
    o = s.CreateObject("o");
    o->AddComponent<Recorder>()->label = "o";
    o->SetActive(false);
  });
  platform.Step(2);
  EXPECT_TRUE(Take().empty());  // not created, so not even the scene-loaded notice
  o->SetActive(true);
  auto ev = Take();
  EXPECT_EQ(ev, (std::vector<std::string>{"o:create", "o:enable"}));
  platform.Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"o:first", "o:physics", "o:frame"}));
  o->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"o:disable"}));
}

// A component whose first frame had to wait frames on end gets it, once, the
// frame after whatever lets it have it.
TEST_F(EngineTest, AWaitingFirstFrameComesAfterEachWayOfBecomingActive) {
  struct Case {
    const char* what;
    std::function<void(Object& holder, Object& self, Recorder& r)> hold, release;
  };
  const Case cases[] = {
      {"object activated", [](Object&, Object& o, Recorder&) { o.SetActive(false); },
       [](Object&, Object& o, Recorder&) { o.SetActive(true); }},
      {"parent activated", [](Object& p, Object&, Recorder&) { p.SetActive(false); },
       [](Object& p, Object&, Recorder&) { p.SetActive(true); }},
      {"moved out of an inactive parent", [](Object& p, Object&, Recorder&) { p.SetActive(false); },
       [](Object&, Object& o, Recorder&) { o.transform().SetParent(nullptr); }},
      {"component enabled", [](Object&, Object&, Recorder& r) { r.SetEnabled(false); },
       [](Object&, Object&, Recorder& r) { r.SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object* holder = nullptr;
    Object* self = nullptr;
    Recorder* r = nullptr;
    Load([&](Scene& s) {
      holder = s.CreateObject("holder");
      self = s.CreateObject("self", &holder->transform());
      r = self->AddComponent<Recorder>();
    });
    c.hold(*holder, *self, *r);
    platform.Step(3);
    Take();
    c.release(*holder, *self, *r);
    platform.Step(1);
    auto ev = Take();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r:first"), 1);
    platform.Step(2);
    ev = Take();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r:first"), 0);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r:frame"), 2);
  }
}

// Components that sat inactive or disabled long enough to leave the engine's
// callback lists take their calls again in callback order once woken; one
// woken by a component's own call still gets this pass's call if it runs
// after that component, and not if it runs before.
TEST_F(EngineTest, WokenComponentsTakeTheirCallsInOrderWithinThePassThatWokeThem) {
  struct Waker : Recorder {
    std::function<void()> wake;
    void OnFrame() override {
      Recorder::OnFrame();
      if (auto w = std::exchange(wake, nullptr)) w();
    }
  };
  engine.SetExecutionOrder<Early>(-10);
  Object* early = nullptr;
  Object* late = nullptr;
  Recorder* disabled = nullptr;
  Waker* waker = nullptr;
  std::vector<Object*> idle;
  Load([&](Scene& s) {
    early = s.CreateObject("early");
    early->AddComponent<Early>()->label = "early";
    waker = s.CreateObject("waker")->AddComponent<Waker>();
    waker->label = "waker";
    for (int i = 0; i < 200; ++i) {
      idle.push_back(s.CreateObject("idle"));
      idle.back()->AddComponent<Recorder>()->label = "idle";
    }
    disabled = s.CreateObject("disabled")->AddComponent<Recorder>();
    disabled->label = "disabled";
    late = s.CreateObject("late");
    late->AddComponent<Recorder>()->label = "late";
  });
  platform.Step(2);  // all started
  early->SetActive(false);
  late->SetActive(false);
  disabled->SetEnabled(false);
  for (Object* o : idle) o->SetActive(false);
  platform.Step(4);  // long enough for the lists to let them go
  Take();
  waker->wake = [&] {
    early->SetActive(true);
    late->SetActive(true);
    disabled->SetEnabled(true);
  };
  // Frames of 1/60 s hold a fixed step of 0.02 s or none.
  const auto without = [](std::vector<std::string> ev, const std::string& suffix) {
    std::erase_if(ev, [&](const std::string& e) { return e.ends_with(suffix); });
    return ev;
  };
  platform.Step(1);
  EXPECT_EQ(without(Take(), ":physics"), (std::vector<std::string>{"waker:frame", "early:enable", "late:enable",
                                                                   "disabled:enable", "disabled:frame", "late:frame"}));
  platform.Step(3);
  const auto ev3 = Take();
  const auto times = [](size_t n, const std::vector<std::string>& round) {
    std::vector<std::string> all;
    for (size_t i = 0; i < n; ++i) all.insert(all.end(), round.begin(), round.end());
    return all;
  };
  const auto steps = without(ev3, ":frame");
  EXPECT_FALSE(steps.empty());
  EXPECT_EQ(steps, times(steps.size() / 4, {"early:physics", "waker:physics", "disabled:physics", "late:physics"}));
  EXPECT_EQ(without(ev3, ":physics"), times(3, {"early:frame", "waker:frame", "disabled:frame", "late:frame"}));
  // Woken during a physics step: it waits for the next pass of its own callback.
  idle[0]->SetActive(true);
  Take();
  platform.Step(1);
  auto ev = Take();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "idle:frame"), 1);
}

TEST_F(EngineTest, PauseAndQuitReachEveryComponentAndFlush) {
  Load([](Scene& s) { s.CreateObject("a")->AddComponent<Recorder>()->label = "a"; });
  Take();
  platform.store().SetInt("k", 1);
  engine.Pause(true);
  EXPECT_FALSE(platform.store().dirty());
  engine.Pause(false);
  platform.store().SetInt("k", 2);
  engine.Quit();
  EXPECT_FALSE(platform.store().dirty());
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:pause", "a:resume", "a:quit"}));
}

TEST(HandleTest, EachEngineOwnsItsTableAndHandlesOutlivingTheirEngineReadNull) {
  auto first = std::make_unique<HeadlessPlatform>();
  Scene& s1 = first->engine().scene();
  const size_t base = first->engine().liveHandleCount();
  Object* kept = s1.CreateObject("kept");
  Ref<Object> toFirst(kept);
  Ref<Transform> toTransform(&kept->transform());
  EXPECT_EQ(first->engine().liveHandleCount(), base + 2);  // the object and its transform

  HeadlessPlatform second;
  const size_t secondBase = second.engine().liveHandleCount();
  for (int i = 0; i < 8; ++i) second.engine().scene().CreateObject("o");
  EXPECT_EQ(second.engine().liveHandleCount(), secondBase + 16);
  EXPECT_EQ(first->engine().liveHandleCount(), base + 2);
  EXPECT_EQ(toFirst.get(), kept);

  first.reset();
  EXPECT_EQ(toFirst, nullptr);
  EXPECT_EQ(toTransform, nullptr);
  // New objects in the engine still alive never answer to the old handle.
  for (int i = 0; i < 8; ++i) second.engine().scene().CreateObject("later");
  EXPECT_EQ(toFirst, nullptr);
}

TEST(TransformTest, HierarchyAndRotateAround) {
  HeadlessPlatform p;
  p.engine().RegisterScene("t", [](Scene&) {});
  p.engine().LoadScene("t");
  Scene& s = p.engine().scene();
  Object* parent = s.CreateObject("parent");
  Object* child = s.CreateObject("child", &parent->transform());
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localScale = Vec3(2.f);
  child->transform().localPosition = {1, 0, 0};
  EXPECT_NEAR(child->transform().position().x, 12.f, 1e-5f);
  child->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(child->transform().localPosition.x, -5.f, 1e-5f);
  // A positive angle about +y turns +z towards +x.
  Object* o = s.CreateObject("o");
  o->transform().localPosition = {0, 0, 10};
  o->transform().RotateAround(Vec3(0), Vec3(0, 1, 0), 90.f);
  EXPECT_NEAR(o->transform().position().x, 10.f, 1e-4f);
  EXPECT_NEAR(o->transform().position().z, 0.f, 1e-4f);
  EXPECT_NEAR(o->transform().forward().x, 1.f, 1e-4f);
  o->transform().LookAt(Vec3(0, 0, 0));
  EXPECT_NEAR(o->transform().forward().x, -1.f, 1e-4f);
  // Reparenting keeps the world position by default.
  child->transform().SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().x, 0.f, 1e-4f);
}

// A child under a chain whose fields change between calls: each world write
// must use the chain as it is now, whichever ancestor moved, turned or grew.
TEST(TransformTest, ParentedWritesFollowEveryChangeOfTheChain) {
  HeadlessPlatform p;
  p.engine().RegisterScene("t", [](Scene&) {});
  p.engine().LoadScene("t");
  Scene& s = p.engine().scene();
  Object* top = s.CreateObject("top");
  Object* mid = s.CreateObject("mid", &top->transform());
  Object* child = s.CreateObject("child", &mid->transform());
  Transform& c = child->transform();
  const Vec3 target(3.f, 1.f, -2.f);
  const Quat facing = AngleAxis(30.f, Vec3(0, 1, 0));
  auto expectWorld = [&](const char* step) {
    c.SetPosition(target);
    c.SetRotation(facing);
    EXPECT_NEAR(glm::length(c.position() - target), 0.f, 1e-4f) << step;
    EXPECT_NEAR(std::abs(glm::dot(c.rotation(), facing)), 1.f, 1e-5f) << step;
  };
  expectWorld("identity chain");
  top->transform().localPosition = Vec3(10.f, 0.f, 5.f);
  expectWorld("top moved");
  top->transform().localRotation = AngleAxis(90.f, Vec3(0, 1, 0));
  expectWorld("top turned");
  mid->transform().localScale = Vec3(2.f, 0.5f, 2.f);
  expectWorld("mid scaled");
  mid->transform().localPosition = Vec3(-1.f, 0.f, 4.f);
  expectWorld("mid moved");
  // Turning about the origin keeps the distance to it and turns the facing too.
  const float before = glm::length(c.position());
  c.RotateAround(Vec3(0.f), Vec3(0, 1, 0), 45.f);
  EXPECT_NEAR(glm::length(c.position()), before, 1e-3f);
  EXPECT_NEAR(std::abs(glm::dot(c.rotation(), AngleAxis(45.f, Vec3(0, 1, 0)) * facing)), 1.f, 1e-5f);
  // Out of the chain: the world values stay.
  const Vec3 world = c.position();
  c.SetParent(nullptr);
  EXPECT_NEAR(glm::length(c.position() - world), 0.f, 1e-4f);
}

}  // namespace
}  // namespace eh
