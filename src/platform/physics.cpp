// Collision world: registered colliders and bodies, trigger pairs tracked
// across steps, and sphere casts. The box tree lives in broad_phase.h, the
// exact shape tests in narrow_phase.h.
#include "platform/physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <typeinfo>

#include "platform/broad_phase.h"
#include "platform/engine.h"
#include "platform/prefetch.h"
#include "platform/narrow_phase.h"

namespace eh {

namespace {

using detail::Aabb;
using detail::AabbTree;
using detail::CastCapsule;
using detail::CastResult;
using detail::Contains;
using detail::DVec3;
using detail::Overlaps;
using detail::RayBoxTester;
using detail::SegmentBox;
using detail::SegmentSegmentDist2;


inline uint64_t PairKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}
inline int KeyLow(uint64_t k) { return static_cast<int>(k >> 32); }
inline int KeyHigh(uint64_t k) { return static_cast<int>(k & 0xffffffffu); }

// World scale is taken as its largest absolute axis for radii.
inline float MaxAbs(const Vec3& v) {
  return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}

}  // namespace

// ---------------------------------------------------------------- colliders

Rigidbody* Collider::attachedRigidbody() const { return object().GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { engine().physics().Add(this); }
void Collider::OnDisable() { engine().physics().Remove(this); }
void Collider::OnDestroy() { engine().physics().Remove(this); }
Collider::~Collider() {
  if (proxy >= 0) engine().physics().Remove(this);
}

namespace {

// A sphere's world centre and radius. A root object's are worked out here from
// its local fields with the very operations of Transform::TransformPoint and
// lossyScale (which recurse through the parents otherwise), so both paths give
// the same floats.
inline void SphereShape(const Transform& t, const Vec3& center, float radius, Vec3* c, float* r) {
  if (t.parent() == nullptr) {
    *c = t.localRotation * (center * t.localScale) + t.localPosition;
    *r = std::max(radius, 0.f) * MaxAbs(t.localScale);
  } else {
    *c = t.TransformPoint(center);
    *r = std::max(radius, 0.f) * MaxAbs(t.lossyScale());
  }
}

}  // namespace

void SphereCollider::WorldShape(Vec3* a, Vec3* b, float* r) const {
  SphereShape(transform(), center, radius, a, r);
  *b = *a;
}

void CapsuleCollider::WorldShape(Vec3* a, Vec3* b, float* r) const {
  const Transform& t = transform();
  const Vec3 c = t.TransformPoint(center);
  const Vec3 scale = t.lossyScale();
  const int axis = ClampInt(direction, 0, 2);
  Vec3 local(0.f);
  local[axis] = 1.f;
  const float rad = std::max(radius, 0.f);
  const float half = std::max(height * 0.5f - rad, 0.f) * std::fabs(scale[axis]);
  const Vec3 offset = (t.rotation() * local) * half;
  *a = c - offset;
  *b = c + offset;
  *r = rad * MaxAbs(scale);
}

void Rigidbody::OnEnable() { engine().physics().AddBody(this); }
void Rigidbody::OnDisable() { engine().physics().RemoveBody(this); }
void Rigidbody::OnDestroy() { engine().physics().RemoveBody(this); }

// ---------------------------------------------------------------- world

struct Physics::Impl {
  // What every sync reads comes first: a sync walks all proxies, each one's
  // collider and transform (found without going through the collider's object).
  struct Proxy {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's object's
    const SphereCollider* sphere = nullptr;  // the collider, when it is a sphere
    Handle<Collider> handle;
    int leaf = AabbTree::kNull;  // kNull while waiting for its first sync
    Vec3 a{0.f}, b{0.f};
    float radius = 0.f;
    Aabb box;          // tight box of the shape at the last sync
    Aabb fat;          // the leaf's box in its tree
    Vec3 lastMid{0.f};  // shape midpoint when the leaf was last placed
    int denseIndex = -1;         // position in `live`, -1 when the slot is free
    uint32_t rbStamp = 0;
    Rigidbody* rb = nullptr;
    bool wasTrigger = false;  // isTrigger when its pairs were last searched
    bool queued = false;      // in `moved`
  };
  struct Delivery {
    Handle<Collider> a, b;
  };

  std::vector<Proxy> proxies;
  std::vector<int> freeProxies;
  std::vector<int> live;     // registered proxies, any order
  std::vector<int> pending;  // registered since the last sync, not yet in a tree
  // Box trees of the solid colliders and of the triggers (as each was at the
  // last sync): only pairs with a trigger count, so a solid collider that moved
  // looks among the few triggers alone.
  AabbTree solids;
  AabbTree triggers;
  AabbTree& TreeOf(const Proxy& p) { return p.wasTrigger ? triggers : solids; }
  static const Aabb& LeafBox(const Proxy& p) { return p.fat; }
  std::vector<Handle<Rigidbody>> bodies;

  // Pairs with a trigger whose enlarged boxes overlap, sorted. Searched again only
  // for colliders whose box was re-placed, so a step costs little when few move far.
  std::vector<uint64_t> candidates;
  std::vector<uint64_t> found;
  std::vector<uint64_t> merged;
  std::vector<int> moved;
  std::vector<uint64_t> overlapping;  // qualifying pairs overlapping after the last Step, sorted
  std::vector<uint64_t> current;
  std::vector<uint64_t> began;
  std::vector<Pair> entries;
  std::vector<Delivery> deliveries;
  std::vector<int> stack;
  uint32_t stamp = 1;

  Rigidbody* BodyOf(Proxy& p) {
    if (p.rbStamp != stamp) {
      p.rb = p.collider->attachedRigidbody();
      p.rbStamp = stamp;
    }
    return p.rb;
  }

  static Aabb FatBox(const Proxy& p, const Vec3& motion) {
    // Room for small moves all round, and ahead along the move that took the
    // shape out of its last box, sixteen times as far: objects drift steadily,
    // so their leaves are seldom re-placed. Which pairs overlap and what a cast
    // hits do not depend on these boxes, only the work of finding them does.
    const float margin = 0.2f + 0.2f * p.radius;
    Aabb fat{p.box.lo - Vec3(margin), p.box.hi + Vec3(margin)};
    const Vec3 ahead = motion * 16.f;
    fat.lo += glm::min(ahead, Vec3(0.f));
    fat.hi += glm::max(ahead, Vec3(0.f));
    return fat;
  }

  void Refresh(Proxy& p) {
    if (p.sphere != nullptr) {
      SphereShape(*p.transform, p.sphere->center, p.sphere->radius, &p.a, &p.radius);
      p.b = p.a;
    } else {
      p.collider->WorldShape(&p.a, &p.b, &p.radius);
    }
    p.box = SegmentBox(p.a, p.b, p.radius);
  }

  // Places a proxy's leaf with `box` in the tree it belongs to now.
  void InsertLeaf(int id, Proxy& p, const Aabb& box) {
    p.fat = box;
    p.leaf = TreeOf(p).Insert(box, id);
  }

  void Queue(int id) {
    Proxy& p = proxies[static_cast<size_t>(id)];
    if (p.queued) return;
    p.queued = true;
    moved.push_back(id);
  }

  void PlaceNew(int id) {
    Proxy& p = proxies[static_cast<size_t>(id)];
    Refresh(p);
    p.lastMid = (p.a + p.b) * 0.5f;
    p.wasTrigger = p.collider->isTrigger;
    InsertLeaf(id, p, FatBox(p, Vec3(0.f)));
    Queue(id);
  }

  void SyncPending() {
    for (int id : pending) PlaceNew(id);
    pending.clear();
  }

  // Asks for the memory the sync of live[i] will read: the proxy well ahead
  // (every line of it: points closer than a cache line), its collider and
  // transform a little later, once the proxy is at hand.
  void PrefetchAhead(size_t i) const {
    constexpr size_t kProxyAhead = 12, kTargetAhead = 6;
    if (i + kProxyAhead < live.size()) {
      const char* q = reinterpret_cast<const char*>(&proxies[static_cast<size_t>(live[i + kProxyAhead])]);
      for (size_t at = 0; at < sizeof(Proxy); at += 48) Prefetch(q + at);
      Prefetch(q + sizeof(Proxy) - 1);
    }
    if (i + kTargetAhead < live.size()) {
      const Proxy& q = proxies[static_cast<size_t>(live[i + kTargetAhead])];
      Prefetch(q.collider);
      Prefetch(reinterpret_cast<const char*>(q.collider) + 64);
      Prefetch(q.transform);
    }
  }

  void SyncAll() {
    SyncPending();
    for (size_t i = 0; i < live.size(); ++i) {
      PrefetchAhead(i);
      const int id = live[i];
      Proxy& p = proxies[static_cast<size_t>(id)];
      Refresh(p);
      if (!Contains(LeafBox(p), p.box)) {
        const Vec3 mid = (p.a + p.b) * 0.5f;
        p.fat = FatBox(p, mid - p.lastMid);
        TreeOf(p).Move(p.leaf, p.fat);
        p.lastMid = mid;
        Queue(id);
      }
      if (p.collider->isTrigger != p.wasTrigger) {
        // To the other tree with the same box.
        TreeOf(p).Remove(p.leaf);
        p.wasTrigger = p.collider->isTrigger;
        InsertLeaf(id, p, p.fat);
        Queue(id);
      }
    }
  }

  void RemoveProxy(int id) {
    Proxy& p = proxies[static_cast<size_t>(id)];
    if (p.leaf != AabbTree::kNull) {
      TreeOf(p).Remove(p.leaf);
    } else {
      auto it = std::find(pending.begin(), pending.end(), id);
      if (it != pending.end()) {
        *it = pending.back();
        pending.pop_back();
      }
    }
    const int di = p.denseIndex;
    live[static_cast<size_t>(di)] = live.back();
    proxies[static_cast<size_t>(live[static_cast<size_t>(di)])].denseIndex = di;
    live.pop_back();
    auto involves = [id](uint64_t k) { return KeyLow(k) == id || KeyHigh(k) == id; };
    std::erase_if(overlapping, involves);
    std::erase_if(candidates, involves);
    if (Collider* c = p.handle.get()) c->proxy = -1;
    p = Proxy{};
    freeProxies.push_back(id);
  }

  // Refreshes the candidate pairs, then keeps those that overlap and qualify.
  void FindPairs() {
    found.clear();
    for (int id : moved) {
      Proxy& p = proxies[static_cast<size_t>(id)];
      if (!p.queued) continue;  // removed since it was queued
      p.queued = false;
      auto pairWith = [&](int other) {
        if (other == id) return;
        if (!p.collider->isTrigger && !proxies[static_cast<size_t>(other)].collider->isTrigger) return;
        found.push_back(PairKey(id, other));
      };
      const Aabb& box = LeafBox(p);
      triggers.Query(box, stack, pairWith);
      if (p.wasTrigger) solids.Query(box, stack, pairWith);
    }
    moved.clear();
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    merged.clear();
    std::set_union(candidates.begin(), candidates.end(), found.begin(), found.end(),
                   std::back_inserter(merged));
    std::swap(candidates, merged);

    current.clear();
    size_t kept = 0;
    for (uint64_t k : candidates) {
      Proxy& p = proxies[static_cast<size_t>(KeyLow(k))];
      Proxy& q = proxies[static_cast<size_t>(KeyHigh(k))];
      if (!Overlaps(LeafBox(p), LeafBox(q)) ||
          (!p.collider->isTrigger && !q.collider->isTrigger)) {
        continue;  // drifted apart or no trigger left: forget
      }
      candidates[kept++] = k;
      if (!Overlaps(p.box, q.box)) continue;
      const float rr = p.radius + q.radius;
      if (SegmentSegmentDist2(p.a, p.b, q.a, q.b) > rr * rr) continue;
      Rigidbody* ra = BodyOf(p);
      Rigidbody* rb = BodyOf(q);
      if ((ra == nullptr && rb == nullptr) || ra == rb) continue;
      current.push_back(k);
    }
    candidates.resize(kept);
  }

  bool CastProxy(const Proxy& p, const DVec3& o, const DVec3& d, float castRadius, double maxT,
                 CastResult* out) const {
    return CastCapsule(o, d, castRadius, DVec3(p.a), DVec3(p.b), p.radius, maxT, out);
  }

  static bool Registered(const Handle<Collider>& h) {
    Collider* c = h.get();
    return c != nullptr && c->proxy >= 0;
  }

  // Delivers OnTriggerEnter(other) to every component of `to`'s object, stopping
  // as soon as a callback removes either collider.
  static void DeliverSide(const Handle<Collider>& to, const Handle<Collider>& other) {
    Collider* self = to.get();
    if (self == nullptr) return;
    Handle<Object> obj(&self->object());
    for (size_t i = 0;; ++i) {
      Object* o = obj.get();
      if (o == nullptr || i >= o->components().size()) return;
      if (!Registered(to) || !Registered(other)) return;
      Handle<Component> target(o->components()[i].get());
      if (Component* c = target.get()) c->OnTriggerEnter(*other.get());
    }
  }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}

Physics::~Physics() {
  for (int id : impl_->live) {
    if (Collider* c = impl_->proxies[static_cast<size_t>(id)].handle.get()) c->proxy = -1;
  }
  for (const Handle<Rigidbody>& b : impl_->bodies) {
    if (Rigidbody* r = b.get()) r->bodyIndex = -1;
  }
}

void Physics::Add(Collider* c) {
  assert(c != nullptr);
  if (c->proxy >= 0) return;
  Impl& m = *impl_;
  int id;
  if (!m.freeProxies.empty()) {
    id = m.freeProxies.back();
    m.freeProxies.pop_back();
  } else {
    id = static_cast<int>(m.proxies.size());
    m.proxies.emplace_back();
  }
  Impl::Proxy& p = m.proxies[static_cast<size_t>(id)];
  p = Impl::Proxy{};
  p.collider = c;
  p.transform = &c->transform();
  // Exactly a sphere: a subclass might shape itself otherwise.
  p.sphere = typeid(*c) == typeid(SphereCollider) ? static_cast<const SphereCollider*>(c) : nullptr;
  p.handle = Handle<Collider>(c);
  p.denseIndex = static_cast<int>(m.live.size());
  m.live.push_back(id);
  m.pending.push_back(id);
  c->proxy = id;
}

void Physics::Remove(Collider* c) {
  if (c == nullptr || c->proxy < 0) return;
  const int id = c->proxy;
  assert(static_cast<size_t>(id) < impl_->proxies.size() &&
         impl_->proxies[static_cast<size_t>(id)].collider == c && "collider not registered here");
  impl_->RemoveProxy(id);
  c->proxy = -1;
}

size_t Physics::colliderCount() const { return impl_->live.size(); }

void Physics::AddBody(Rigidbody* body) {
  if (body == nullptr || body->bodyIndex >= 0) return;
  body->bodyIndex = static_cast<int32_t>(impl_->bodies.size());
  impl_->bodies.push_back(Handle<Rigidbody>(body));
}

void Physics::RemoveBody(Rigidbody* body) {
  if (body == nullptr || body->bodyIndex < 0) return;
  auto& v = impl_->bodies;
  const size_t i = static_cast<size_t>(body->bodyIndex);
  v[i] = v.back();
  if (Rigidbody* moved = v[i].get()) moved->bodyIndex = static_cast<int32_t>(i);
  v.pop_back();
  body->bodyIndex = -1;
}

void Physics::SyncTransforms() { impl_->SyncAll(); }

void Physics::Step(float dt) {
  Impl& m = *impl_;
  ++m.stamp;
  for (size_t i = 0; i < m.bodies.size();) {
    Rigidbody* body = m.bodies[i].get();
    if (body == nullptr) {  // freed without OnDestroy
      m.bodies[i] = m.bodies.back();
      if (Rigidbody* moved = m.bodies[i].get()) moved->bodyIndex = static_cast<int32_t>(i);
      m.bodies.pop_back();
      continue;
    }
    if (!body->isKinematic) body->MovePosition(body->position() + body->velocity * dt);
    ++i;
  }
  m.SyncAll();
  m.FindPairs();

  m.began.clear();
  std::set_difference(m.current.begin(), m.current.end(), m.overlapping.begin(),
                      m.overlapping.end(), std::back_inserter(m.began));
  std::swap(m.overlapping, m.current);

  m.entries.clear();
  m.deliveries.clear();
  for (uint64_t k : m.began) {
    Collider* a = m.proxies[static_cast<size_t>(KeyLow(k))].collider;
    Collider* b = m.proxies[static_cast<size_t>(KeyHigh(k))].collider;
    m.entries.push_back({a, b});
    m.deliveries.push_back({Handle<Collider>(a), Handle<Collider>(b)});
  }
  // Callbacks may add, remove or destroy anything; only handles are trusted from here.
  for (size_t i = 0; i < m.deliveries.size(); ++i) {
    const Impl::Delivery d = m.deliveries[i];
    if (!Impl::Registered(d.a) || !Impl::Registered(d.b)) continue;
    Impl::DeliverSide(d.a, d.b);
    Impl::DeliverSide(d.b, d.a);
  }
}

const std::vector<Physics::Pair>& Physics::lastEntries() const { return impl_->entries; }

namespace {

bool PrepareRay(const Ray& ray, float radius, float maxDistance, DVec3* o, DVec3* d, Vec3* df) {
  const float len = glm::length(ray.direction);
  if (!(len > 0.f) || !(radius >= 0.f) || !(maxDistance >= 0.f)) return false;
  *df = ray.direction / len;
  *o = DVec3(ray.origin);
  *d = glm::normalize(DVec3(ray.direction));
  return true;
}

void FillHit(const CastResult& r, Collider* c, RaycastHit* hit) {
  if (hit == nullptr) return;
  hit->point = Vec3(r.point);
  hit->normal = Vec3(r.normal);
  hit->distance = static_cast<float>(r.t);
  hit->collider = c;
}

}  // namespace

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit* hit, float maxDistance) {
  Impl& m = *impl_;
  DVec3 o, d;
  Vec3 df;
  if (!PrepareRay(ray, radius, maxDistance, &o, &d, &df)) return false;
  m.SyncPending();

  const RayBoxTester tester(ray.origin, df, radius);
  const double maxT = static_cast<double>(maxDistance);
  double best = maxT;
  int bestId = -1;
  CastResult bestHit{};
  // Boxes are tested in single precision: a little slack keeps a collider touched
  // at exactly the best distance (a tie, won by the lower id) from being pruned.
  auto bound = [&] {
    return bestId < 0 ? maxDistance : static_cast<float>(best) * (1.f + 1e-6f) + 1e-4f;
  };
  auto visit = [&](int id) -> float {
    const Impl::Proxy& p = m.proxies[static_cast<size_t>(id)];
    CastResult r;
    if (!p.collider->isTrigger && m.CastProxy(p, o, d, radius, best, &r)) {
      if (bestId < 0 || r.t < bestHit.t || (r.t == bestHit.t && id < bestId)) {
        best = r.t;
        bestId = id;
        bestHit = r;
      }
    }
    return bound();
  };
  // A trigger made solid since the last step is still in the trigger tree.
  m.solids.Raycast(tester, maxDistance, m.stack, visit);
  m.triggers.Raycast(tester, bound(), m.stack, visit);
  if (bestId < 0) return false;
  FillHit(bestHit, m.proxies[static_cast<size_t>(bestId)].collider, hit);
  return true;
}

bool Physics::SphereCastBruteForce(const Ray& ray, float radius, RaycastHit* hit,
                                   float maxDistance) {
  Impl& m = *impl_;
  DVec3 o, d;
  Vec3 df;
  if (!PrepareRay(ray, radius, maxDistance, &o, &d, &df)) return false;
  m.SyncPending();

  double best = static_cast<double>(maxDistance);
  int bestId = -1;
  CastResult bestHit{};
  for (int id : m.live) {
    const Impl::Proxy& p = m.proxies[static_cast<size_t>(id)];
    if (p.collider->isTrigger) continue;
    CastResult r;
    if (!m.CastProxy(p, o, d, radius, best, &r)) continue;
    if (bestId < 0 || r.t < bestHit.t || (r.t == bestHit.t && id < bestId)) {
      best = r.t;
      bestId = id;
      bestHit = r;
    }
  }
  if (bestId < 0) return false;
  FillHit(bestHit, m.proxies[static_cast<size_t>(bestId)].collider, hit);
  return true;
}

}  // namespace eh
