// Broad phase of the collision world: axis-aligned boxes and a dynamic AABB
// tree over them. Leaves hold enlarged boxes so that small moves need no
// update; insertion descends by surface-area cost; rotations keep it balanced.
// Used by physics.cpp only; single-threaded.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math.h"

namespace eh::detail {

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
// Box around the segment a-b swept by a sphere of radius r.
inline Aabb SegmentBox(const Vec3& a, const Vec3& b, float r) {
  const Vec3 rr(r);
  return {glm::min(a, b) - rr, glm::max(a, b) + rr};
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

  // Adds a leaf for `proxy` with `box`; returns the leaf's node index.
  int Insert(const Aabb& box, int proxy);
  void Remove(int leaf);
  // Re-places a leaf whose object left its box; keeps the node index.
  void Move(int leaf, const Aabb& box);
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
  int Allocate();
  void Free(int id);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  void Refit(int index);
  int Balance(int a);
  int Lift(int a, int up, bool liftedIsChild2);

  std::vector<Node> nodes_;
  int root_ = kNull;
  int free_ = kNull;
};

}  // namespace eh::detail
