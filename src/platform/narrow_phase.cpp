#include "platform/narrow_phase.h"

#include <algorithm>
#include <cmath>

namespace eh::detail {

namespace {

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

}  // namespace

bool CastCapsule(const DVec3& o, const DVec3& d, double castRadius, const DVec3& a, const DVec3& b,
                 double r, double maxT, CastResult* out) {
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

}  // namespace eh::detail
