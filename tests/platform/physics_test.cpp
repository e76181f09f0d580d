#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/engine.h"

// Heap allocations are counted while g_countAllocations is set.
namespace {
bool g_countAllocations = false;
long g_allocations = 0;
}  // namespace
// The replaced pair below is malloc/free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_countAllocations) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_countAllocations) ++g_allocations;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace eh {
namespace {

constexpr float kDt = 0.02f;

// Records every trigger entry its object hears about.
struct Probe : Component {
  std::vector<Collider*> others;
  void OnTriggerEnter(Collider& other) override { others.push_back(&other); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    engine_.RegisterScene("t", [](Scene&) {});
    engine_.LoadScene("t");
  }

  Scene& scene() { return engine_.scene(); }
  Physics& physics() { return engine_.physics(); }

  // A sphere collider on a new object, configured after it was added (as game code does).
  SphereCollider* AddSphere(const std::string& name, Vec3 pos, float radius, bool trigger = false,
                            bool body = false) {
    Object* o = scene().CreateObject(name);
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    if (body) o->AddComponent<Rigidbody>();
    o->transform().localPosition = pos;
    return c;
  }
  CapsuleCollider* AddCapsule(const std::string& name, Vec3 pos, float radius, float height,
                              int direction) {
    Object* o = scene().CreateObject(name);
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->direction = direction;
    o->transform().localPosition = pos;
    return c;
  }
  static Probe* ProbeOn(Collider* c) { return c->object().AddComponent<Probe>(); }

  Engine engine_{Services{}};
};

// ------------------------------------------------------------ trigger entry

TEST_F(PhysicsTest, TriggerEntryIsReportedOncePerOverlapStartOnBothSides) {
  SphereCollider* hole = AddSphere("hole", {0, 0, 0}, 2.f, /*trigger=*/true);
  SphereCollider* rock = AddSphere("rock", {10, 0, 0}, 1.f, false, /*body=*/true);
  Probe* holeProbe = ProbeOn(hole);
  Probe* rockProbe = ProbeOn(rock);

  engine_.Frame(kDt);
  EXPECT_TRUE(holeProbe->others.empty());
  EXPECT_TRUE(physics().lastEntries().empty());

  rock->transform().localPosition = {2.5f, 0, 0};  // 2.5 < 2 + 1
  engine_.Frame(kDt);
  ASSERT_EQ(holeProbe->others.size(), 1u);
  ASSERT_EQ(rockProbe->others.size(), 1u);
  EXPECT_EQ(holeProbe->others[0], rock);
  EXPECT_EQ(rockProbe->others[0], hole);
  ASSERT_EQ(physics().lastEntries().size(), 1u);

  // Still overlapping, even while moving inside: nothing new.
  for (int i = 0; i < 3; ++i) {
    rock->transform().localPosition.x -= 0.5f;
    engine_.Frame(kDt);
  }
  EXPECT_EQ(holeProbe->others.size(), 1u);
  EXPECT_TRUE(physics().lastEntries().empty());

  rock->transform().localPosition = {0, 0, 3.5f};  // just apart
  engine_.Frame(kDt);
  EXPECT_EQ(holeProbe->others.size(), 1u);

  rock->transform().localPosition = {0, 0, 2.9f};
  engine_.Frame(kDt);
  EXPECT_EQ(holeProbe->others.size(), 2u);
  EXPECT_EQ(rockProbe->others.size(), 2u);
}

TEST_F(PhysicsTest, MovingBodiesFollowVelocityAndEnterOnTheStepTheyArrive) {
  SphereCollider* hole = AddSphere("hole", {0, 0, 0}, 1.f, true);
  SphereCollider* rock = AddSphere("rock", {5, 0, 0}, 1.f, false, true);
  SphereCollider* parked = AddSphere("parked", {0, 0, 5}, 1.f, false, true);
  auto* body = rock->GetComponent<Rigidbody>();
  body->isKinematic = false;
  body->velocity = {-50.f, 0, 0};  // one unit per step
  parked->GetComponent<Rigidbody>()->velocity = {0, 0, -50.f};  // kinematic: stays
  Probe* probe = ProbeOn(hole);

  engine_.Frame(kDt);  // x = 4
  engine_.Frame(kDt);  // x = 3
  EXPECT_NEAR(rock->transform().position().x, 3.f, 1e-4f);
  EXPECT_TRUE(probe->others.empty());
  engine_.Frame(kDt);  // x = 2: touching counts
  ASSERT_EQ(probe->others.size(), 1u);
  EXPECT_EQ(probe->others[0], rock);
  engine_.Frame(kDt);  // x = 1
  EXPECT_EQ(probe->others.size(), 1u);
  EXPECT_FLOAT_EQ(parked->transform().position().z, 5.f);
}

TEST(PhysicsPairTest, EntryNeedsATriggerAndARigidBodyOnOneSide) {
  enum BodyAt { kNone, kA, kB, kBoth, kParentOfB, kOneBodyForBoth };
  struct Case {
    const char* what;
    bool aTrigger, bTrigger;
    BodyAt body;
    bool expectEntry;
  };
  const Case cases[] = {
      {"trigger, no body", true, false, kNone, false},
      {"two solids with bodies", false, false, kBoth, false},
      {"trigger with body, solid", true, false, kA, true},
      {"trigger, solid with body", true, false, kB, true},
      {"two triggers, one body", true, true, kB, true},
      {"body on the parent object", true, false, kParentOfB, true},
      {"both parts of one body", true, false, kOneBodyForBoth, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine{Services{}};
    engine.RegisterScene("t", [](Scene&) {});
    engine.LoadScene("t");
    Object* parent = engine.scene().CreateObject("parent");
    Object* a = engine.scene().CreateObject(
        "a", c.body == kOneBodyForBoth ? &parent->transform() : nullptr);
    auto* ca = a->AddComponent<SphereCollider>();
    ca->isTrigger = c.aTrigger;
    Object* b = engine.scene().CreateObject("b", &parent->transform());
    auto* cb = b->AddComponent<SphereCollider>();
    cb->isTrigger = c.bTrigger;
    b->transform().localPosition = {0.5f, 0, 0};
    if (c.body == kA || c.body == kBoth) a->AddComponent<Rigidbody>();
    if (c.body == kB || c.body == kBoth) b->AddComponent<Rigidbody>();
    if (c.body == kParentOfB || c.body == kOneBodyForBoth) parent->AddComponent<Rigidbody>();
    auto* probe = a->AddComponent<Probe>();
    EXPECT_EQ(cb->attachedRigidbody() != nullptr, c.body != kNone && c.body != kA);
    engine.Frame(kDt);
    EXPECT_EQ(probe->others.size(), c.expectEntry ? 1u : 0u);
  }
}

TEST_F(PhysicsTest, DisabledCollidersTakePartInNothing) {
  SphereCollider* hole = AddSphere("hole", {0, 0, 0}, 2.f, true);
  SphereCollider* rock = AddSphere("rock", {1, 0, 0}, 1.f, false, true);
  Probe* probe = ProbeOn(hole);
  EXPECT_EQ(physics().colliderCount(), 2u);

  rock->SetEnabled(false);
  EXPECT_EQ(physics().colliderCount(), 1u);
  engine_.Frame(kDt);
  EXPECT_TRUE(probe->others.empty());
  RaycastHit hit;
  EXPECT_FALSE(physics().SphereCast({{1, 100, 0}, {0, -1, 0}}, 0.f, &hit));

  // Enabled again while overlapping: that is a start of overlap.
  rock->SetEnabled(true);
  engine_.Frame(kDt);
  EXPECT_EQ(probe->others.size(), 1u);
  EXPECT_TRUE(physics().SphereCast({{1, 100, 0}, {0, -1, 0}}, 0.f, &hit));
}

TEST_F(PhysicsTest, CollidersOnInactiveObjectsTakePartInNothing) {
  SphereCollider* hole = AddSphere("hole", {0, 0, 0}, 2.f, true);
  SphereCollider* rock = AddSphere("rock", {1, 0, 0}, 1.f, false, true);
  Object* child = scene().CreateObject("child", &rock->transform());
  auto* inner = child->AddComponent<SphereCollider>();
  inner->radius = 0.5f;
  Probe* probe = ProbeOn(hole);

  rock->object().SetActive(false);
  EXPECT_EQ(physics().colliderCount(), 1u);
  engine_.Frame(kDt);
  EXPECT_TRUE(probe->others.empty());

  rock->object().SetActive(true);
  engine_.Frame(kDt);
  EXPECT_EQ(probe->others.size(), 2u);  // the rock and its child, both under the rock's body
}

// Disables a collider (its own or the other one) from inside the callback.
struct Disabler : Component {
  bool disableOther = false;
  int heard = 0;
  void OnTriggerEnter(Collider& other) override {
    ++heard;
    if (disableOther) {
      other.SetEnabled(false);
    } else {
      GetComponent<Collider>()->SetEnabled(false);
    }
  }
};

// Destroys the other object from inside the callback.
struct Eater : Component {
  int heard = 0;
  void OnTriggerEnter(Collider& other) override {
    ++heard;
    scene().Destroy(&other.object());
  }
};

TEST_F(PhysicsTest, CallbacksMayRemoveCollidersDuringDelivery) {
  SphereCollider* hole = AddSphere("hole", {0, 0, 0}, 2.f, true);
  SphereCollider* r1 = AddSphere("r1", {1, 0, 0}, 1.f, false, true);
  SphereCollider* r2 = AddSphere("r2", {-1, 0, 0}, 1.f, false, true);
  auto* self = hole->object().AddComponent<Disabler>();
  Probe* p1 = ProbeOn(r1);
  Probe* p2 = ProbeOn(r2);

  engine_.Frame(kDt);
  EXPECT_EQ(physics().lastEntries().size(), 2u);
  // The hole switched itself off at its first entry; the second pair is not delivered.
  EXPECT_EQ(self->heard, 1);
  EXPECT_EQ(p1->others.size() + p2->others.size(), 0u);

  // The removed collider's pairs were forgotten: back on, both start again.
  hole->SetEnabled(true);
  self->disableOther = true;
  engine_.Frame(kDt);
  EXPECT_EQ(self->heard, 3);
  EXPECT_FALSE(r1->enabled());
  EXPECT_FALSE(r2->enabled());
  EXPECT_EQ(physics().colliderCount(), 1u);
}

TEST_F(PhysicsTest, CallbacksMayDestroyObjectsDuringDelivery) {
  SphereCollider* hole = AddSphere("hole", {0, 0, 0}, 5.f, true);
  auto* eater = hole->object().AddComponent<Eater>();
  std::vector<Probe*> probes;
  for (int i = 0; i < 5; ++i) {
    probes.push_back(ProbeOn(AddSphere("rock", {float(i) - 2.f, 0, 0}, 1.f, false, true)));
  }
  engine_.Frame(kDt);
  EXPECT_EQ(eater->heard, 5);
  EXPECT_EQ(physics().colliderCount(), 1u);  // the eaten are gone at the end of the frame
  engine_.Frame(kDt);
  EXPECT_EQ(eater->heard, 5);
  EXPECT_TRUE(physics().lastEntries().empty());
}

// A scene freed on its own frees its objects without destruction callbacks:
// their colliders leave the world as they are freed, so neither a cast nor a
// step meets them afterwards.
TEST_F(PhysicsTest, CollidersFreedWithoutDestructionLeaveTheWorldAtOnce) {
  SphereCollider* stays = AddSphere("stays", {0, 0, 0}, 2.f, /*trigger=*/true);
  ProbeOn(stays);
  auto loose = std::make_unique<Scene>(&engine_, "loose");
  for (int i = 0; i < 3; ++i) {
    Object* o = loose->CreateObject("rock");
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = 1.f;
    o->AddComponent<Rigidbody>();
    o->transform().localPosition = {0, 10.f * static_cast<float>(i + 1), 0};
  }
  ASSERT_EQ(physics().colliderCount(), 4u);
  physics().Step(kDt);

  loose.reset();
  EXPECT_EQ(physics().colliderCount(), 1u);
  RaycastHit hit;
  EXPECT_FALSE(physics().SphereCast({{0, 1500, 0}, {0, -1, 0}}, 1.f, &hit));  // the trigger takes no casts
  physics().Step(kDt);
  EXPECT_TRUE(physics().lastEntries().empty());
}

TEST_F(PhysicsTest, SteadyStepsDoNotAllocate) {
  std::mt19937 rng(3);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  AddSphere("hole", {0, 0, 0}, 100.f, true);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 300; ++i) {
    const Vec3 p(uni(-800, 800), 0, uni(-800, 800));
    SphereCollider* c = AddSphere("rock", p, uni(1, 40), i % 10 == 0, true);
    auto* body = c->GetComponent<Rigidbody>();
    body->isKinematic = false;
    body->velocity = -p * 0.5f + Vec3(uni(-20, 20), 0, uni(-20, 20));  // through the centre
    bodies.push_back(body);
  }
  long entries = 0;
  auto run = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      physics().Step(kDt);
      entries += static_cast<long>(physics().lastEntries().size());
      if (i % 50 == 49) {
        for (Rigidbody* b : bodies) b->velocity = -b->velocity;
      }
    }
  };
  run(200);  // two full swings, so every buffer has seen its largest size
  g_allocations = 0;
  g_countAllocations = true;
  run(100);
  g_countAllocations = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_GT(entries, 100);  // the steps did real work
}

// ------------------------------------------------------------ world shapes

TEST_F(PhysicsTest, ShapesFollowTheWorldTransform) {
  Object* parent = scene().CreateObject("parent");
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localScale = {2, 2, 2};
  Object* o = scene().CreateObject("o", &parent->transform());
  o->transform().localScale = {1, 3, 0.5f};
  o->transform().localRotation = AngleAxis(90.f, {0, 0, 1});  // local y turns to world -x
  auto* sphere = o->AddComponent<SphereCollider>();
  sphere->radius = 1.f;
  sphere->center = {0, 1, 0};
  auto* capsule = o->AddComponent<CapsuleCollider>();
  capsule->radius = 1.f;
  capsule->height = 4.f;
  capsule->direction = 1;

  Vec3 a, b;
  float r = 0;
  sphere->WorldShape(&a, &b, &r);
  EXPECT_FLOAT_EQ(r, 6.f);  // largest axis of the world scale (2, 6, 1)
  EXPECT_NEAR(glm::distance(a, Vec3(4, 0, 0)), 0.f, 1e-4f);
  EXPECT_EQ(a, b);

  capsule->WorldShape(&a, &b, &r);
  EXPECT_FLOAT_EQ(r, 6.f);
  // Half length (4/2 - 1) scaled by the y scale 6, laid along world x.
  EXPECT_NEAR(glm::distance(a, b), 12.f, 1e-4f);
  EXPECT_NEAR(std::fabs(a.x - b.x), 12.f, 1e-4f);
  EXPECT_NEAR(glm::distance((a + b) * 0.5f, Vec3(10, 0, 0)), 0.f, 1e-4f);

  capsule->height = 1.f;  // shorter than its caps: a sphere
  capsule->WorldShape(&a, &b, &r);
  EXPECT_NEAR(glm::distance(a, b), 0.f, 1e-5f);
}

// A sphere's shape is worked out on the spot from its transform: through every
// kind of change it is the transform's own point and scale, bit for bit, and
// the collision world sees it where it stands after the next step.
TEST_F(PhysicsTest, SphereShapeFollowsEveryTransformChangeExactly) {
  Object* parent = scene().CreateObject("parent");
  parent->transform().localPosition = {40, 5, -20};
  parent->transform().localRotation = AngleAxis(35.f, {0, 1, 0});
  parent->transform().localScale = {2, 0.5f, 3};
  SphereCollider* s = AddSphere("s", {7.1f, -3.3f, 12.9f}, 1.7f);
  Transform& t = s->transform();
  t.localRotation = AngleAxis(71.f, glm::normalize(Vec3(1, 2, 3)));
  t.localScale = {-1.3f, 0.7f, 2.1f};  // a mirrored axis
  s->center = {0.4f, -1.2f, 0.9f};

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"root, turned and scaled", [] {}},
      {"under a parent", [&] { t.SetParent(&parent->transform()); }},
      {"parent moved", [&] { parent->transform().localPosition += Vec3(-15, 0, 30); }},
      {"parent scaled", [&] { parent->transform().localScale = {0.6f, 1.5f, 1.1f}; }},
      {"own scale", [&] { t.localScale = {1.9f, 1.9f, -0.4f}; }},
      {"back to the root", [&] { t.SetParent(nullptr, /*worldPositionStays=*/false); }},
      {"moved while disabled", [&] {
         s->SetEnabled(false);
         physics().Step(kDt);
         t.localPosition = {-60, 2, 8};
         s->SetEnabled(true);
       }},
      {"centre and radius", [&] {
         s->center = {-2, 0.5f, 0};
         s->radius = 3.25f;
       }},
  };
  for (const Change& c : changes) {
    c.apply();
    Vec3 a, b;
    float r = 0;
    s->WorldShape(&a, &b, &r);
    const Vec3 want = t.TransformPoint(s->center);
    const Vec3 scale = t.lossyScale();
    const float wantR = s->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    EXPECT_EQ(a, want) << c.what;
    EXPECT_EQ(b, want) << c.what;
    EXPECT_EQ(r, wantR) << c.what;

    physics().Step(kDt);
    RaycastHit hit;
    const Ray down{{want.x, 1000, want.z}, {0, -1, 0}};
    ASSERT_TRUE(physics().SphereCast(down, 0.f, &hit)) << c.what;
    EXPECT_EQ(hit.collider, s) << c.what;
    EXPECT_NEAR(hit.distance, 1000.f - (want.y + wantR), 1e-3f) << c.what;
  }
}

// ------------------------------------------------------------ sphere casts

TEST_F(PhysicsTest, SphereCastFindsTheNearestSolidCollider) {
  const Ray down{{0, 1500, 0}, {0, -1, 0}};
  SphereCollider* low = AddSphere("low", {0, 0, 0}, 2.f);
  SphereCollider* high = AddSphere("high", {0, 100, 0}, 2.f);
  SphereCollider* ghost = AddSphere("ghost", {0, 500, 0}, 10.f, /*trigger=*/true);
  (void)ghost;

  // Seen before any step, where it was placed after the collider was added.
  RaycastHit hit;
  ASSERT_TRUE(physics().SphereCast(down, 0.f, &hit));
  EXPECT_EQ(hit.collider, high);
  EXPECT_NEAR(hit.distance, 1500.f - 102.f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.point, Vec3(0, 102, 0)), 0.f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.normal, Vec3(0, 1, 0)), 0.f, 1e-5f);

  high->SetEnabled(false);
  ASSERT_TRUE(physics().SphereCast(down, 3.f, &hit));
  EXPECT_EQ(hit.collider, low);
  EXPECT_NEAR(hit.distance, 1500.f - 5.f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.point, Vec3(0, 2, 0)), 0.f, 1e-3f);

  EXPECT_FALSE(physics().SphereCast(down, 3.f, &hit, 1000.f));  // beyond reach
  EXPECT_FALSE(physics().SphereCast({{0, 1500, 0}, {0, 1, 0}}, 3.f, &hit));  // behind
}

// A collider that turns from solid to trigger and back: entries and casts
// follow what it is now, right away for casts and from the next step for entries.
TEST_F(PhysicsTest, ColliderSwitchingBetweenSolidAndTrigger) {
  const Ray down{{0, 1500, 0}, {0, -1, 0}};
  AddSphere("ground", {0, 0, 0}, 2.f);
  SphereCollider* lid = AddSphere("lid", {0, 100, 0}, 2.f);
  SphereCollider* rock = AddSphere("rock", {0, 100, 3}, 2.f, /*trigger=*/false, /*body=*/true);
  Probe* rockHears = ProbeOn(rock);
  physics().Step(kDt);
  EXPECT_TRUE(rockHears->others.empty());  // two solids: no entry

  lid->isTrigger = true;
  RaycastHit hit;
  ASSERT_TRUE(physics().SphereCast(down, 1.5f, &hit));
  EXPECT_EQ(hit.collider, rock);  // the lid no longer stops casts
  physics().Step(kDt);
  ASSERT_EQ(rockHears->others.size(), 1u);
  EXPECT_EQ(rockHears->others[0], lid);

  lid->isTrigger = false;
  rock->object().transform().localPosition = Vec3(0, 0, 100);  // out of the way
  ASSERT_TRUE(physics().SphereCast(down, 1.5f, &hit));
  EXPECT_EQ(hit.collider, lid);  // solid again before any step
  physics().Step(kDt);
  lid->isTrigger = true;
  rock->object().transform().localPosition = Vec3(0, 100, 3);
  physics().Step(kDt);
  EXPECT_EQ(rockHears->others.size(), 2u);  // a fresh entry after the switch back
}

TEST_F(PhysicsTest, SphereCastGeometry) {
  struct Case {
    const char* what;
    Vec3 origin;
    float castRadius;
    bool hits;
    float distance;
  };
  // A ball of radius 1 at (4, 0, 0), scaled ×3 by its object; a capsule along x from
  // x = 20 to x = 30 (radius 1, caps centred at 21 and 29); a capsule turned to lie
  // along z at x = 50 (caps centred at z = ±4). All rays go straight down from y = 100.
  const Case cases[] = {
      {"hit only thanks to the scale", {6.5f, 100, 0}, 0.f, true, 100.f - std::sqrt(9.f - 6.25f)},
      {"beyond the scaled ball", {7.5f, 100, 0}, 0.f, false, 0.f},
      {"radius 5 reaches past the ball", {11.f, 100, 0}, 5.f, true, 100.f - std::sqrt(64.f - 49.f)},
      {"radius 0 misses there", {11.f, 100, 0}, 0.f, false, 0.f},
      {"capsule side", {25.f, 100, 0.5f}, 0.f, true, 100.f - std::sqrt(0.75f)},
      {"capsule cap", {29.5f, 100, 0}, 0.f, true, 100.f - std::sqrt(0.75f)},
      {"past the cap, radius 0", {31.5f, 100, 0}, 0.f, false, 0.f},
      {"past the cap, radius 2", {31.5f, 100, 0}, 2.f, true, 100.f - std::sqrt(9.f - 6.25f)},
      {"turned capsule, on its axis", {50.f, 100, 4.5f}, 0.f, true, 100.f - std::sqrt(0.75f)},
      {"turned capsule, beside", {50.f, 100, 5.5f}, 0.f, false, 0.f},
  };
  SphereCollider* ball = AddSphere("ball", {4, 0, 0}, 1.f);
  ball->object().transform().localScale = Vec3(3.f);
  AddCapsule("bar", {25, 0, 0}, 1.f, 10.f, 0);
  CapsuleCollider* turned = AddCapsule("turned", {50, 0, 0}, 1.f, 10.f, 0);
  turned->transform().localRotation = AngleAxis(90.f, {0, 1, 0});
  engine_.Frame(kDt);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool got = physics().SphereCast({c.origin, {0, -1, 0}}, c.castRadius, &hit);
    ASSERT_EQ(got, c.hits);
    if (!got) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The contact lies on the collider's surface at castRadius from the swept centre.
    const Vec3 centre = c.origin + Vec3(0, -hit.distance, 0);
    EXPECT_NEAR(glm::distance(hit.point, centre), c.castRadius, 1e-3f);
    EXPECT_NEAR(glm::length(hit.normal), 1.f, 1e-4f);
  }
}

TEST_F(PhysicsTest, SphereCastStartingInsideHitsAtDistanceZero) {
  SphereCollider* big = AddSphere("big", {0, 0, 0}, 10.f);
  RaycastHit hit;
  ASSERT_TRUE(physics().SphereCast({{0, 12, 0}, {1, 0, 0}}, 3.f, &hit));
  EXPECT_EQ(hit.collider, big);
  EXPECT_EQ(hit.distance, 0.f);
}

// The broad phase must never change an answer: held against testing every collider
// over a field like the game's, before and after colliders move, vanish and appear.
TEST_F(PhysicsTest, SphereCastMatchesBruteForceInALargeField) {
  std::mt19937 rng(7);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  Object* group = scene().CreateObject("group");
  group->transform().localPosition = {100, 0, -50};
  group->transform().localRotation = AngleAxis(30.f, {0, 1, 0});
  group->transform().localScale = Vec3(1.5f);

  std::vector<Collider*> all;
  AddSphere("core", {0, 0, 0}, 250.f);
  for (int i = 0; i < 2000; ++i) {
    Transform* parent = i % 5 == 0 ? &group->transform() : nullptr;
    Object* o = scene().CreateObject("o" + std::to_string(i), parent);
    Collider* c;
    if (i % 3 == 0) {
      auto* cap = o->AddComponent<CapsuleCollider>();
      cap->radius = uni(1.f, 30.f);
      cap->height = uni(0.f, 150.f);
      cap->direction = (i / 3) % 3;
      c = cap;
    } else {
      auto* s = o->AddComponent<SphereCollider>();
      s->radius = uni(1.f, 60.f);
      c = s;
    }
    c->isTrigger = i % 7 == 0;
    c->center = {uni(-2, 2), uni(-2, 2), uni(-2, 2)};
    o->transform().localPosition = {uni(-1500, 1500), uni(-20, 20), uni(-1500, 1500)};
    o->transform().localRotation = AngleAxis(uni(0, 360), {uni(-1, 1), 1, uni(-1, 1)});
    if (i % 4 == 0) o->transform().localScale = {uni(0.5f, 3), uni(0.5f, 3), uni(0.5f, 3)};
    all.push_back(c);
  }

  int hits = 0;
  auto compare = [&](int casts) {
    for (int i = 0; i < casts; ++i) {
      Ray ray;
      float maxDistance = std::numeric_limits<float>::infinity();
      if (i % 4 == 3) {  // any direction, from anywhere, sometimes limited
        ray.origin = {uni(-1800, 1800), uni(-200, 200), uni(-1800, 1800)};
        ray.direction = glm::normalize(Vec3(uni(-1, 1), uni(-0.2f, 0.2f), uni(-1, 1)));
        if (i % 8 == 7) maxDistance = uni(0, 2000);
      } else {  // the game's rays: straight down from high above
        ray.origin = {uni(-1700, 1700), 1500, uni(-1700, 1700)};
        ray.direction = {0, -1, 0};
      }
      const float radius = i % 5 == 0 ? 0.f : uni(0, 10);
      RaycastHit fast, slow;
      const bool f = physics().SphereCast(ray, radius, &fast, maxDistance);
      const bool s = physics().SphereCastBruteForce(ray, radius, &slow, maxDistance);
      ASSERT_EQ(f, s) << "cast " << i;
      if (!f) continue;
      ++hits;
      ASSERT_EQ(fast.collider, slow.collider) << "cast " << i;
      ASSERT_NEAR(fast.distance, slow.distance, 1e-3f) << "cast " << i;
      ASSERT_FALSE(fast.collider->isTrigger);
    }
  };
  engine_.Frame(kDt);
  compare(3000);

  // Move many (some far, out of their enlarged boxes), switch some off, add more.
  for (size_t i = 0; i < all.size(); ++i) {
    Transform& t = all[i]->transform();
    if (i % 2 == 0) t.localPosition += Vec3(uni(-5, 5), 0, uni(-5, 5));
    if (i % 11 == 0) t.localPosition = {uni(-1500, 1500), 0, uni(-1500, 1500)};
    if (i % 13 == 0) all[i]->SetEnabled(false);
  }
  group->transform().localRotation = AngleAxis(75.f, {0, 1, 0});
  for (int i = 0; i < 200; ++i) {
    AddSphere("late", {uni(-1500, 1500), 0, uni(-1500, 1500)}, uni(1, 60));
  }
  engine_.Frame(kDt);
  compare(2000);
  EXPECT_GT(hits, 2000);  // the field is dense enough for the comparison to mean something
}

}  // namespace
}  // namespace eh
