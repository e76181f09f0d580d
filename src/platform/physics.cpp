// Collision world: a dynamic AABB tree over every registered collider, an
// exact narrow phase for spheres and capsules (both are a segment with a
// radius), trigger pairs tracked across steps, and sphere casts.
#include "platform/physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine.h"

namespace eh {

namespace {

struct Aabb {
  Vec3 lo{0.f};
  Vec3 hi{0.f};
};

inline Aabb Union(const Aabb& a, const Aabb& b) {
  return {glm::min(a.lo, b.lo), glm::max(a.hi, b.hi)};
}
inline bool Contains(const Aabb& outer, const Aabb& inner) {
  return outer.lo.x <= inner.lo.x && outer.lo.y <= inner.lo.y && outer.lo.z <= inner.lo.z &&
         inner.hi.x <= outer.hi.x && inner.hi.y <= outer.hi.y && inner.hi.z <= outer.hi.z;
}
inline bool Overlaps(const Aabb& a, const Aabb& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y &&
         a.lo.z <= b.hi.z && b.lo.z <= a.hi.z;
}
// Half the surface area: the insertion cost of the tree.
inline float HalfArea(const Aabb& a) {
  const Vec3 e = a.hi - a.lo;
  return e.x * e.y + e.y * e.z + e.z * e.x;
}
inline Aabb SegmentBox(const Vec3& a, const Vec3& b, float r) {
  const Vec3 rr(r);
  return {glm::min(a, b) - rr, glm::max(a, b) + rr};
}

// Squared distance between segments p1-q1 and p2-q2 (either may be a point).
float SegmentSegmentDist2(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
  constexpr float kEps = 1e-12f;
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.f, t = 0.f;
  if (a <= kEps && e <= kEps) {
    return glm::dot(r, r);
  }
  if (a <= kEps) {
    t = Clamp01(f / e);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = Clamp01(-c / a);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > kEps * a * e ? Clamp01((b * f - c * e) / denom) : 0.f;
      t = (b * s + f) / e;
      if (t < 0.f) {
        t = 0.f;
        s = Clamp01(-c / a);
      } else if (t > 1.f) {
        t = 1.f;
        s = Clamp01((b - c) / a);
      }
    }
  }
  const Vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(d, d);
}

using DVec3 = glm::dvec3;

inline DVec3 ClosestOnSegment(const DVec3& a, const DVec3& b, const DVec3& p) {
  const DVec3 ab = b - a;
  const double len2 = glm::dot(ab, ab);
  if (len2 <= 0.0) return a;
  const double t = std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0);
  return a + ab * t;
}

// Entry distance of the ray (o, unit d) into the sphere (c, R); the origin is
// known to lie outside. Negative when missed.
inline double RaySphere(const DVec3& o, const DVec3& d, const DVec3& c, double R) {
  const DVec3 oc = o - c;
  const double b = glm::dot(oc, d);
  if (b > 0.0) return -1.0;  // outside and moving away
  // Perpendicular offset taken directly, which keeps precision far from the sphere.
  const DVec3 perp = oc - d * b;
  const double h = R * R - glm::dot(perp, perp);
  if (h < 0.0) return -1.0;
  return -b - std::sqrt(h);
}

struct CastResult {
  double t;
  DVec3 point;
  DVec3 normal;
};

// Sweeps a sphere of `castRadius` from o along unit d against the capsule
// (segment a-b, radius r). Exact: the ray against the capsule inflated by castRadius.
bool CastCapsule(const DVec3& o, const DVec3& d, double castRadius, const DVec3& a,
                 const DVec3& b, double r, double maxT, CastResult* out) {
  const double R = r + castRadius;
  const DVec3 q0 = ClosestOnSegment(a, b, o);
  const DVec3 oq = o - q0;
  if (glm::dot(oq, oq) <= R * R) {
    const double len = glm::length(oq);
    const DVec3 n = len > 1e-12 ? oq / len : -d;
    out->t = 0.0;
    out->normal = n;
    out->point = q0 + n * r;
    return true;
  }
  double best = -1.0;
  const DVec3 ba = b - a;
  const double baba = glm::dot(ba, ba);
  if (baba > 1e-18) {
    // Side of the infinite cylinder around the axis, kept where it lies between the caps.
    const DVec3 oa = o - a;
    const double bard = glm::dot(ba, d), baoa = glm::dot(ba, oa), rdoa = glm::dot(d, oa);
    const double k2 = baba - bard * bard;
    if (k2 > 1e-12 * baba) {
      const double k1 = baba * rdoa - baoa * bard;
      const double k0 = baba * glm::dot(oa, oa) - baoa * baoa - R * R * baba;
      const double h = k1 * k1 - k2 * k0;
      if (h >= 0.0) {
        const double t = (-k1 - std::sqrt(h)) / k2;
        const double y = baoa + t * bard;
        if (t >= 0.0 && y > 0.0 && y < baba) best = t;
      }
    }
    const double tb = RaySphere(o, d, b, R);
    if (tb >= 0.0 && (best < 0.0 || tb < best)) best = tb;
  }
  const double ta = RaySphere(o, d, a, R);
  if (ta >= 0.0 && (best < 0.0 || ta < best)) best = ta;
  if (best < 0.0 || best > maxT) return false;

  const DVec3 c = o + d * best;
  const DVec3 q = ClosestOnSegment(a, b, c);
  const DVec3 cq = c - q;
  const double len = glm::length(cq);
  const DVec3 n = len > 1e-12 ? cq / len : -d;
  out->t = best;
  out->normal = n;
  out->point = q + n * r;
  return true;
}

// Ray segment [0, maxT] against a box inflated by `inflate`; writes the entry distance.
struct RayBoxTester {
  Vec3 o, d, inv;
  bool parallel[3];
  float inflate;

  RayBoxTester(const Vec3& origin, const Vec3& dir, float r) : o(origin), d(dir), inflate(r) {
    for (int i = 0; i < 3; ++i) {
      parallel[i] = std::fabs(dir[i]) < 1e-12f;
      inv[i] = parallel[i] ? 0.f : 1.f / dir[i];
    }
  }
  bool Test(const Aabb& box, float maxT, float* tEnter) const {
    float t0 = 0.f, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
      const float lo = box.lo[i] - inflate, hi = box.hi[i] + inflate;
      if (parallel[i]) {
        if (o[i] < lo || o[i] > hi) return false;
        continue;
      }
      float a = (lo - o[i]) * inv[i], b = (hi - o[i]) * inv[i];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) return false;
    }
    *tEnter = t0;
    return true;
  }
};

// Dynamic bounding volume tree: leaves hold enlarged boxes so that small moves
// need no update; insertion descends by surface-area cost; rotations keep it balanced.
class AabbTree {
 public:
  static constexpr int kNull = -1;

  struct Node {
    Aabb box;
    int parent = kNull;
    int child1 = kNull;
    int child2 = kNull;
    int height = 0;  // 0 for a leaf, -1 when free
    int proxy = kNull;
    bool leaf() const { return child1 == kNull; }
  };

  int Insert(const Aabb& box, int proxy) {
    const int leaf = Allocate();
    nodes_[leaf].box = box;
    nodes_[leaf].proxy = proxy;
    nodes_[leaf].height = 0;
    InsertLeaf(leaf);
    return leaf;
  }
  void Remove(int leaf) {
    RemoveLeaf(leaf);
    Free(leaf);
  }
  // Re-places a leaf whose object left its box; keeps the node index.
  void Move(int leaf, const Aabb& box) {
    RemoveLeaf(leaf);
    nodes_[leaf].box = box;
    InsertLeaf(leaf);
  }
  const Aabb& box(int node) const { return nodes_[node].box; }

  // Calls f(proxy) for every leaf whose box overlaps `box`.
  template <class F>
  void Query(const Aabb& box, std::vector<int>& stack, F&& f) const {
    if (root_ == kNull) return;
    stack.clear();
    stack.push_back(root_);
    while (!stack.empty()) {
      const int id = stack.back();
      stack.pop_back();
      const Node& n = nodes_[id];
      if (!Overlaps(n.box, box)) continue;
      if (n.leaf()) {
        f(n.proxy);
      } else {
        stack.push_back(n.child1);
        stack.push_back(n.child2);
      }
    }
  }

  // Visits leaves the ray may reach, nearer subtrees first. f(proxy, tEnter) returns
  // the current best distance; subtrees entered beyond it are skipped.
  template <class F>
  void Raycast(const RayBoxTester& ray, float maxT, std::vector<int>& stack, F&& f) const {
    if (root_ == kNull) return;
    float best = maxT;
    float t = 0.f;
    if (!ray.Test(nodes_[root_].box, best, &t)) return;
    stack.clear();
    stack.push_back(root_);
    while (!stack.empty()) {
      const int id = stack.back();
      stack.pop_back();
      const Node& n = nodes_[id];
      if (n.leaf()) {
        // Entry distances were checked against an older best; test again.
        if (ray.Test(n.box, best, &t)) best = f(n.proxy);
        continue;
      }
      float t1 = 0.f, t2 = 0.f;
      const bool h1 = ray.Test(nodes_[n.child1].box, best, &t1);
      const bool h2 = ray.Test(nodes_[n.child2].box, best, &t2);
      if (h1 && h2) {
        if (t1 <= t2) {
          stack.push_back(n.child2);
          stack.push_back(n.child1);
        } else {
          stack.push_back(n.child1);
          stack.push_back(n.child2);
        }
      } else if (h1) {
        stack.push_back(n.child1);
      } else if (h2) {
        stack.push_back(n.child2);
      }
    }
  }

 private:
  int Allocate() {
    if (free_ != kNull) {
      const int id = free_;
      free_ = nodes_[id].parent;
      nodes_[id] = Node{};
      return id;
    }
    nodes_.push_back(Node{});
    return static_cast<int>(nodes_.size()) - 1;
  }
  void Free(int id) {
    nodes_[id].height = -1;
    nodes_[id].parent = free_;
    free_ = id;
  }

  void InsertLeaf(int leaf) {
    if (root_ == kNull) {
      root_ = leaf;
      nodes_[leaf].parent = kNull;
      return;
    }
    const Aabb leafBox = nodes_[leaf].box;
    // Descend to the sibling that adds the least area, counting the growth of
    // every ancestor on the way.
    int index = root_;
    while (!nodes_[index].leaf()) {
      const Node& n = nodes_[index];
      const float area = HalfArea(n.box);
      const float combined = HalfArea(Union(n.box, leafBox));
      const float here = 2.f * combined;
      const float inherited = 2.f * (combined - area);
      auto childCost = [&](int c) {
        const Aabb u = Union(nodes_[c].box, leafBox);
        if (nodes_[c].leaf()) return HalfArea(u) + inherited;
        return HalfArea(u) - HalfArea(nodes_[c].box) + inherited;
      };
      const float cost1 = childCost(n.child1);
      const float cost2 = childCost(n.child2);
      if (here < cost1 && here < cost2) break;
      index = cost1 < cost2 ? n.child1 : n.child2;
    }
    const int sibling = index;
    const int oldParent = nodes_[sibling].parent;
    const int parent = Allocate();
    nodes_[parent].parent = oldParent;
    nodes_[parent].box = Union(leafBox, nodes_[sibling].box);
    nodes_[parent].height = nodes_[sibling].height + 1;
    nodes_[parent].child1 = sibling;
    nodes_[parent].child2 = leaf;
    nodes_[sibling].parent = parent;
    nodes_[leaf].parent = parent;
    if (oldParent == kNull) {
      root_ = parent;
    } else if (nodes_[oldParent].child1 == sibling) {
      nodes_[oldParent].child1 = parent;
    } else {
      nodes_[oldParent].child2 = parent;
    }
    Refit(nodes_[leaf].parent);
  }

  void RemoveLeaf(int leaf) {
    if (leaf == root_) {
      root_ = kNull;
      return;
    }
    const int parent = nodes_[leaf].parent;
    const int grand = nodes_[parent].parent;
    const int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
    if (grand == kNull) {
      root_ = sibling;
      nodes_[sibling].parent = kNull;
      Free(parent);
      return;
    }
    if (nodes_[grand].child1 == parent) {
      nodes_[grand].child1 = sibling;
    } else {
      nodes_[grand].child2 = sibling;
    }
    nodes_[sibling].parent = grand;
    Free(parent);
    Refit(grand);
  }

  // Walks to the root recomputing boxes and heights, rotating where unbalanced.
  void Refit(int index) {
    while (index != kNull) {
      index = Balance(index);
      Node& n = nodes_[index];
      n.height = 1 + std::max(nodes_[n.child1].height, nodes_[n.child2].height);
      n.box = Union(nodes_[n.child1].box, nodes_[n.child2].box);
      index = n.parent;
    }
  }

  // Lifts the taller grandchild subtree when the children's heights differ by
  // more than one. Returns the node now at a's place.
  int Balance(int a) {
    Node& A = nodes_[a];
    if (A.leaf() || A.height < 2) return a;
    const int b = A.child1, c = A.child2;
    const int diff = nodes_[c].height - nodes_[b].height;
    if (diff > 1) return Lift(a, c, /*liftedIsChild2=*/true);
    if (diff < -1) return Lift(a, b, /*liftedIsChild2=*/false);
    return a;
  }

  // `up` (a child of a) takes a's place; a keeps its other child plus the shorter
  // child of `up`; `up` keeps its taller child and gets a.
  int Lift(int a, int up, bool liftedIsChild2) {
    Node& A = nodes_[a];
    Node& U = nodes_[up];
    const int f = U.child1, g = U.child2;
    const int taller = nodes_[f].height > nodes_[g].height ? f : g;
    const int shorter = taller == f ? g : f;

    U.child1 = a;
    U.parent = A.parent;
    A.parent = up;
    if (U.parent == kNull) {
      root_ = up;
    } else if (nodes_[U.parent].child1 == a) {
      nodes_[U.parent].child1 = up;
    } else {
      nodes_[U.parent].child2 = up;
    }
    U.child2 = taller;
    if (liftedIsChild2) {
      A.child2 = shorter;
    } else {
      A.child1 = shorter;
    }
    nodes_[shorter].parent = a;
    A.box = Union(nodes_[A.child1].box, nodes_[A.child2].box);
    A.height = 1 + std::max(nodes_[A.child1].height, nodes_[A.child2].height);
    U.box = Union(A.box, nodes_[taller].box);
    U.height = 1 + std::max(A.height, nodes_[taller].height);
    return up;
  }

  std::vector<Node> nodes_;
  int root_ = kNull;
  int free_ = kNull;
};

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

void SphereCollider::WorldShape(Vec3* a, Vec3* b, float* r) const {
  const Transform& t = transform();
  *a = *b = t.TransformPoint(center);
  *r = std::max(radius, 0.f) * MaxAbs(t.lossyScale());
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
  struct Proxy {
    Collider* collider = nullptr;
    Handle<Collider> handle;
    Vec3 a{0.f}, b{0.f};
    float radius = 0.f;
    Aabb box;          // tight box of the shape at the last sync
    Vec3 lastMid{0.f};  // shape midpoint when the leaf was last placed
    int leaf = AabbTree::kNull;  // kNull while waiting for its first sync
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
  std::vector<int> pending;  // registered since the last sync, not yet in the tree
  AabbTree tree;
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
    // Room for small moves all round, and for a few more steps of the last motion.
    const float margin = 0.1f + 0.1f * p.radius;
    Aabb fat{p.box.lo - Vec3(margin), p.box.hi + Vec3(margin)};
    const Vec3 ahead = motion * 4.f;
    fat.lo += glm::min(ahead, Vec3(0.f));
    fat.hi += glm::max(ahead, Vec3(0.f));
    return fat;
  }

  void Refresh(Proxy& p) {
    p.collider->WorldShape(&p.a, &p.b, &p.radius);
    p.box = SegmentBox(p.a, p.b, p.radius);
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
    p.leaf = tree.Insert(FatBox(p, Vec3(0.f)), id);
    p.wasTrigger = p.collider->isTrigger;
    Queue(id);
  }

  void SyncPending() {
    for (int id : pending) PlaceNew(id);
    pending.clear();
  }

  void SyncAll() {
    SyncPending();
    for (size_t i = 0; i < live.size();) {
      const int id = live[i];
      Proxy& p = proxies[static_cast<size_t>(id)];
      if (p.handle.get() == nullptr) {
        // Freed without OnDestroy (torn down with its scene): drop it quietly.
        RemoveProxy(id);
        continue;
      }
      Refresh(p);
      if (!Contains(tree.box(p.leaf), p.box)) {
        const Vec3 mid = (p.a + p.b) * 0.5f;
        tree.Move(p.leaf, FatBox(p, mid - p.lastMid));
        p.lastMid = mid;
        Queue(id);
      }
      if (p.collider->isTrigger != p.wasTrigger) {
        p.wasTrigger = p.collider->isTrigger;
        Queue(id);
      }
      ++i;
    }
  }

  void RemoveProxy(int id) {
    Proxy& p = proxies[static_cast<size_t>(id)];
    if (p.leaf != AabbTree::kNull) {
      tree.Remove(p.leaf);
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
      tree.Query(tree.box(p.leaf), stack, [&](int other) {
        if (other == id) return;
        if (!p.collider->isTrigger && !proxies[static_cast<size_t>(other)].collider->isTrigger) return;
        found.push_back(PairKey(id, other));
      });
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
      if (!Overlaps(tree.box(p.leaf), tree.box(q.leaf)) ||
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
  m.tree.Raycast(tester, maxDistance, m.stack, [&](int id) -> float {
    const Impl::Proxy& p = m.proxies[static_cast<size_t>(id)];
    CastResult r;
    if (!p.collider->isTrigger && m.CastProxy(p, o, d, radius, best, &r)) {
      if (bestId < 0 || r.t < bestHit.t || (r.t == bestHit.t && id < bestId)) {
        best = r.t;
        bestId = id;
        bestHit = r;
      }
    }
    // Boxes are tested in single precision: a little slack keeps a collider touched
    // at exactly the best distance (a tie, won by the lower id) from being pruned.
    return bestId < 0 ? maxDistance : static_cast<float>(best) * (1.f + 1e-6f) + 1e-4f;
  });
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
