// Engine benchmarks: physics-step dispatch against a plain structure-of-arrays
// loop, the obstacles' living law through the engine against the same law on
// plain arrays, routine start and resume, and heap allocations in steady frames.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "backends/headless/headless.h"
#include "obstacles/obstacle.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"

// Counts every heap allocation of the process.
static std::atomic<long long> gAllocations{0};
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace eh {
namespace {

// The same arithmetic an obstacle does each step: turn about the origin and approach it.
inline void StepBody(Vec3& p, float dt) {
  const float c = 0.99998f, s = 0.0063f;
  float x = p.x * c + p.z * s;
  float z = -p.x * s + p.z * c;
  p.x = x - x * 0.001f * dt;
  p.z = z - z * 0.001f * dt;
}

class Mover : public Component {
 public:
  void OnPhysicsStep() override { StepBody(transform().localPosition, time().deltaTime()); }
};

class FrameMover : public Component {
 public:
  void OnFrame() override {
    StepBody(transform().localPosition, time().deltaTime());
    transform().localRotation = AngleAxis(static_cast<float>(time().time()), Vec3(0, 1, 0));
  }
  void OnPhysicsStep() override { StepBody(transform().localPosition, time().deltaTime()); }
};

template <class T>
void BuildField(HeadlessPlatform& p, int count) {
  p.engine().RegisterScene("bench", [count](Scene& s) {
    for (int i = 0; i < count; ++i) {
      Object* o = s.CreateObject("o");
      o->transform().localPosition = Vec3(100.f + i % 97, 0.f, 50.f + i % 89);
      o->AddComponent<T>();
    }
  });
  p.engine().LoadScene("bench");
  p.Step(2);
}

// One fixed step per iteration through the engine's dispatch.
void BM_PhysicsStepDispatch(benchmark::State& state) {
  HeadlessOptions opt;
  opt.frameDelta = 0.02;
  HeadlessPlatform p(opt);
  BuildField<Mover>(p, static_cast<int>(state.range(0)));
  // A frame with a 0.02 s delta is exactly one fixed step; no per-frame callbacks exist.
  for (auto _ : state) p.engine().Frame(0.02);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStepDispatch)->Arg(1000)->Arg(10000);

void BM_PlainLoopSameArithmetic(benchmark::State& state) {
  std::vector<Vec3> pos(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < pos.size(); ++i) pos[i] = Vec3(100.f + i % 97, 0.f, 50.f + i % 89);
  for (auto _ : state) {
    for (auto& v : pos) StepBody(v, 0.02f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoopSameArithmetic)->Arg(1000)->Arg(10000);

// ---- the obstacles' living law: turn about the origin, then step towards it

// Start of obstacle i on a ring 150..300 units out, with a small tilt of its own.
Vec3 LawStart(size_t i) {
  const float angle = static_cast<float>(i) * 0.618034f * 6.2831853f;
  const float radius = 150.f + static_cast<float>(i % 151);
  return Vec3(radius * std::cos(angle), 0.f, radius * std::sin(angle));
}
Quat LawStartRotation(size_t i) { return AngleAxis(static_cast<float>(i % 360), Vec3(0, 1, 0)); }

// Positions are put back every this many steps (outside the timing), so the
// obstacles never reach the centre: 250 steps of 0.42 units stay inside 150.
constexpr int kLawResetEvery = 250;

// One physics step of N real obstacle components per iteration: dispatch, the
// obstacle's checks (field radius, reward, damage level, boss fight) and the
// transform work of its living law.
void BM_ObstacleLaw(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  HeadlessOptions opt;
  opt.frameDelta = 0.02;
  HeadlessPlatform p(opt);
  std::vector<Obstacle*> obstacles;
  p.engine().RegisterScene("law", [&](Scene& s) {
    for (size_t i = 0; i < n; ++i) {
      Object* o = s.CreateObject("obstacle");
      obstacles.push_back(o->AddComponent<Obstacle>());
    }
  });
  p.engine().LoadScene("law");
  p.Step(2);
  auto reset = [&] {
    for (size_t i = 0; i < n; ++i) {
      Transform& t = obstacles[i]->transform();
      t.localPosition = LawStart(i);
      t.localRotation = LawStartRotation(i);
    }
  };
  reset();
  int steps = 0;
  for (auto _ : state) {
    if (++steps == kLawResetEvery) {
      state.PauseTiming();
      reset();
      steps = 0;
      state.ResumeTiming();
    }
    p.engine().Frame(0.02);
  }
  if (p.engine().scene().liveObjectCount() != n) state.SkipWithError("an obstacle left the field");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObstacleLaw)->Arg(1000)->Arg(10000);

// The same law on plain arrays: position and rotation, one array per coordinate.
struct LawArrays {
  std::vector<float> px, py, pz, qw, qx, qy, qz;
  explicit LawArrays(size_t n) : px(n), py(n), pz(n), qw(n), qx(n), qy(n), qz(n) {}
  void Reset() {
    for (size_t i = 0; i < px.size(); ++i) {
      const Vec3 p = LawStart(i);
      const Quat q = LawStartRotation(i);
      px[i] = p.x, py[i] = p.y, pz[i] = p.z;
      qw[i] = q.w, qx[i] = q.x, qy[i] = q.y, qz[i] = q.z;
    }
  }
  // Field check, rotation about the origin (position and orientation), step of
  // `k` towards the origin.
  void Step(const Quat& r, float k) {
    const float fieldSq = 350.f * 350.f;
    const size_t n = px.size();
    for (size_t i = 0; i < n; ++i) {
      float x = px[i], y = py[i], z = pz[i];
      if (x * x + y * y + z * z > fieldSq) continue;
      const Vec3 p = r * Vec3(x, y, z);
      const Quat q = glm::normalize(r * Quat(qw[i], qx[i], qy[i], qz[i]));
      qw[i] = q.w, qx[i] = q.x, qy[i] = q.y, qz[i] = q.z;
      const float sq = p.x * p.x + p.y * p.y + p.z * p.z;
      if (sq <= k * k) {
        px[i] = py[i] = pz[i] = 0.f;
        continue;
      }
      const float f = k / std::sqrt(sq);
      px[i] = p.x - p.x * f, py[i] = p.y - p.y * f, pz[i] = p.z - p.z * f;
    }
  }
};

void BM_ObstacleLawPlainArrays(benchmark::State& state) {
  LawArrays a(static_cast<size_t>(state.range(0)));
  a.Reset();
  const Quat r = AngleAxis(-0.75f, Vec3(0, 1, 0));
  int steps = 0;
  for (auto _ : state) {
    if (++steps == kLawResetEvery) {
      state.PauseTiming();
      a.Reset();
      steps = 0;
      state.ResumeTiming();
    }
    a.Step(r, 0.42f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObstacleLawPlainArrays)->Arg(1000)->Arg(10000);

// ---- touch hit tests beside a field of N objects

// A canvas with 40 buttons (each a rect, an image and a button) and N field
// objects with two components each; one iteration asks whether a point is over
// the interface and which button it reaches. The cost must not follow N.
void BM_TouchHitTest(benchmark::State& state) {
  HeadlessPlatform p;
  const int n = static_cast<int>(state.range(0));
  p.engine().RegisterScene("touch", [n](Scene& s) {
    Object* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<UIRect>();
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 40; ++i) {
      Object* o = s.CreateObject("button", &canvas->transform());
      auto* r = o->AddComponent<UIRect>();
      r->anchorMin = r->anchorMax = Vec2(0.f);
      r->anchoredPosition = Vec2(60.f + 100.f * static_cast<float>(i % 10), 100.f + 100.f * static_cast<float>(i / 10));
      r->sizeDelta = Vec2(80.f);
      o->AddComponent<Image>();
      o->AddComponent<Button>();
    }
    for (int i = 0; i < n; ++i) {
      Object* o = s.CreateObject("field");
      o->AddComponent<Mover>();
      o->AddComponent<FrameMover>();
    }
  });
  p.engine().LoadScene("touch");
  p.Step(2);
  const Vec2 miss(540.f, 1500.f), hit(60.f, 100.f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.engine().ui().IsScreenPointOverUI(miss));
    benchmark::DoNotOptimize(p.engine().ui().ButtonAt(hit));
  }
}
BENCHMARK(BM_TouchHitTest)->Arg(200)->Arg(6000);

class Looper : public Component {
 public:
  long long resumes = 0;
  Routine Loop() {
    for (;;) {
      ++resumes;
      co_await NextFrame{};
    }
  }
  Routine Once() { co_return; }
};

// Resume cost: 1,000 routines waiting a frame, one frame per iteration; reported per resume.
void BM_RoutineResume(benchmark::State& state) {
  HeadlessPlatform p;
  Looper* l = nullptr;
  p.engine().RegisterScene("r", [&](Scene& s) { l = s.CreateObject("l")->AddComponent<Looper>(); });
  p.engine().LoadScene("r");
  p.Step(1);
  const int n = 1000;
  for (int i = 0; i < n; ++i) l->StartRoutine(l->Loop());
  p.Step(2);
  long long before = gAllocations.load();
  for (auto _ : state) p.engine().Frame(1.0 / 60);
  long long allocs = gAllocations.load() - before;
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["allocs_per_resume"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume);

void BM_RoutineStart(benchmark::State& state) {
  HeadlessPlatform p;
  Looper* l = nullptr;
  p.engine().RegisterScene("r", [&](Scene& s) { l = s.CreateObject("l")->AddComponent<Looper>(); });
  p.engine().LoadScene("r");
  p.Step(1);
  for (auto _ : state) l->StartRoutine(l->Once());
}
BENCHMARK(BM_RoutineStart);

// Steady frames of 1,000 moving objects: heap allocations per frame (must be 0).
void BM_SteadyFrames(benchmark::State& state) {
  HeadlessPlatform p;
  BuildField<FrameMover>(p, 1000);
  p.Step(10);
  long long before = gAllocations.load();
  for (auto _ : state) p.Step(1);
  long long allocs = gAllocations.load() - before;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SteadyFrames);

}  // namespace
}  // namespace eh

BENCHMARK_MAIN();
