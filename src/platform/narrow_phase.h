// Narrow phase of the collision world: exact tests between shapes that are a
// segment with a radius (a sphere is a segment of length zero, a capsule a
// longer one). Overlap is tested in single precision; sweeps in double, so that
// casts keep their precision far from the origin. Used by physics.cpp only.
#pragma once

#include "platform/math.h"

namespace eh::detail {

using DVec3 = glm::dvec3;

// Squared distance between segments p1-q1 and p2-q2 (either may be a point).
inline float SegmentSegmentDist2(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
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

struct CastResult {
  double t;      // distance travelled along the direction
  DVec3 point;   // contact point on the hit shape's surface
  DVec3 normal;  // unit, pointing from the hit shape towards the cast sphere
};

// Sweeps a sphere of `castRadius` from o along unit d against the capsule
// (segment a-b, radius r). Exact: the ray against the capsule inflated by castRadius.
// A sphere that starts overlapping hits at t = 0. False when missed within maxT.
bool CastCapsule(const DVec3& o, const DVec3& d, double castRadius, const DVec3& a, const DVec3& b,
                 double r, double maxT, CastResult* out);

}  // namespace eh::detail
