// Collision costs in a field like the game's: colliders spread 100..3000 units
// from the origin in x and z, y near 0, radii 1..60, the black hole's big centre
// trigger at the origin, and casts straight down from y = 1500, half of them aimed
// at an object (a tap on it), half anywhere in the field.
// Run with --benchmark_repetitions=N and read the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace eh {
namespace {

constexpr float kTau = 6.2831853f;

struct Field {
  Engine engine{Services{}};
  std::mt19937 rng{42};
  std::vector<Rigidbody*> bodies;
  std::vector<Vec3> positions;

  float Uni(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

  Vec3 RandomFieldPoint() {
    const float angle = Uni(0.f, kTau);
    const float dist = Uni(100.f, 3000.f);
    return {std::cos(angle) * dist, Uni(-5.f, 5.f), std::sin(angle) * dist};
  }
  // Mostly small objects, a few big ones, as the stages spawn them.
  float RandomRadius() { return Uni(0.f, 1.f) < 0.9f ? Uni(1.f, 20.f) : Uni(20.f, 60.f); }

  explicit Field(int colliders, bool moving = false) {
    engine.RegisterScene("bench", [](Scene&) {});
    engine.LoadScene("bench");
    Object* hole = engine.scene().CreateObject("BlackHoleCenter");
    auto* centre = hole->AddComponent<SphereCollider>();
    centre->radius = 100.f;
    centre->isTrigger = true;

    for (int i = 0; i < colliders; ++i) {
      Object* o = engine.scene().CreateObject("obstacle");
      Collider* c;
      if (i % 8 == 0) {
        auto* cap = o->AddComponent<CapsuleCollider>();
        cap->radius = RandomRadius() * 0.5f;
        cap->height = cap->radius * Uni(2.f, 5.f);
        cap->direction = i % 3;
        c = cap;
      } else {
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = RandomRadius();
        c = s;
      }
      c->isTrigger = i % 10 == 0;
      o->transform().localPosition = RandomFieldPoint();
      positions.push_back(o->transform().localPosition);
      o->transform().localRotation = AngleAxis(Uni(0.f, 360.f), {0, 1, 0});
      if (moving) {
        auto* body = o->AddComponent<Rigidbody>();
        body->isKinematic = false;
        // Circling and falling towards the black hole at game-like speeds.
        const Vec3 p = o->transform().localPosition;
        const Vec3 inward = -glm::normalize(Vec3(p.x, 0.f, p.z));
        const Vec3 around(-inward.z, 0.f, inward.x);
        body->velocity = inward * Uni(2.f, 20.f) + around * Uni(5.f, 40.f);
        bodies.push_back(body);
      }
    }
    engine.physics().Step(0.02f);
  }

  std::vector<Ray> DownRays(int n) {
    std::vector<Ray> rays(static_cast<size_t>(n));
    for (size_t i = 0; i < rays.size(); ++i) {
      Ray& r = rays[i];
      const Vec3 p = i % 2 == 0 ? RandomFieldPoint()
                                : positions[rng() % positions.size()] + Vec3(Uni(-3, 3), 0, Uni(-3, 3));
      r.origin = {p.x, 1500.f, p.z};
      r.direction = {0.f, -1.f, 0.f};
    }
    return rays;
  }
};

template <bool kBroadPhase>
void BM_SphereCast(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  const std::vector<Ray> rays = field.DownRays(4096);
  Physics& physics = field.engine.physics();
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    const Ray& ray = rays[i++ & 4095];
    const bool got = kBroadPhase ? physics.SphereCast(ray, 5.f, &hit)
                                 : physics.SphereCastBruteForce(ray, 5.f, &hit);
    hits += got;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] =
      benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK_TEMPLATE(BM_SphereCast, true)->Name("SphereCast/BroadPhase")->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_TEMPLATE(BM_SphereCast, false)->Name("SphereCast/BruteForce")->Arg(100)->Arg(1000)->Arg(10000);

// One fixed step: move the bodies, refresh the broad phase, find and deliver entries.
void BM_TriggerStep(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), /*moving=*/true);
  Physics& physics = field.engine.physics();
  int step = 0;
  int64_t entries = 0;
  for (auto _ : state) {
    physics.Step(0.02f);
    entries += static_cast<int64_t>(physics.lastEntries().size());
    // Turn every body round now and then so the field stays the same size.
    if (++step % 250 == 0) {
      for (Rigidbody* b : field.bodies) b->velocity = -b->velocity;
    }
  }
  state.counters["entries_per_step"] =
      benchmark::Counter(static_cast<double>(entries) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TriggerStep)->Name("TriggerStep")->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eh

BENCHMARK_MAIN();
