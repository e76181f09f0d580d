#include "platform/math.h"

#include <cstdio>
#include <cstdlib>

namespace eh {

namespace {

// Truncates toward zero into Int; see math.h for the out-of-range rules.
template <typename Int>
Int SaturatingTruncate(double v) {
  if (std::isnan(v)) return 0;
  if (v == std::numeric_limits<double>::infinity()) return std::numeric_limits<Int>::min();
  // 2^31 and 2^63 are exact doubles; anything at or above them is out of range.
  constexpr double hiExclusive = -static_cast<double>(std::numeric_limits<Int>::min());
  const double t = std::trunc(v);
  if (t >= hiExclusive) return std::numeric_limits<Int>::max();
  if (t < static_cast<double>(std::numeric_limits<Int>::min())) {
    return std::numeric_limits<Int>::min();
  }
  return static_cast<Int>(t);
}

}  // namespace

int32_t FloatToInt32(double v) { return SaturatingTruncate<int32_t>(v); }

int64_t FloatToInt64(double v) { return SaturatingTruncate<int64_t>(v); }

Quat EulerDegrees(const Vec3& degrees) {
  const Quat qx = glm::angleAxis(degrees.x * kDegToRad, Vec3(1.f, 0.f, 0.f));
  const Quat qy = glm::angleAxis(degrees.y * kDegToRad, Vec3(0.f, 1.f, 0.f));
  const Quat qz = glm::angleAxis(degrees.z * kDegToRad, Vec3(0.f, 0.f, 1.f));
  return qy * qx * qz;
}

std::string FormatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[48];
  int n = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

namespace {

// A double-double: the unevaluated sum hi + lo, |lo| at most half an ulp of hi.
// Products of these carry about 104 bits, far more than a float needs.
struct DoubleDouble {
  double hi;
  double lo;
};

DoubleDouble Normalized(double p, double e) {
  const double hi = p + e;
  return {hi, e - (hi - p)};
}

DoubleDouble Mul(DoubleDouble a, DoubleDouble b) {
  const double p = a.hi * b.hi;
  if (!std::isfinite(p) || p == 0.0) return {p, 0.0};
  return Normalized(p, std::fma(a.hi, b.hi, -p) + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble Reciprocal(DoubleDouble a) {
  const double q = 1.0 / a.hi;
  if (!std::isfinite(q) || q == 0.0) return {q, 0.0};
  const double remainder = -std::fma(q, a.hi, -1.0) - q * a.lo;  // 1 - q * a
  return Normalized(q, remainder * q);
}

// A float as a double, with infinity standing for 2^128, the first power of two
// past the largest float (where rounding overflows).
double Widened(float f) { return std::isinf(f) ? std::copysign(0x1p128, f) : static_cast<double>(f); }

// hi + lo rounded once to single precision. Converting hi alone is right unless
// hi lies exactly halfway between two floats; then the sign of lo picks the side.
float RoundToFloat(DoubleDouble v) {
  const float r = static_cast<float>(v.hi);
  if (!std::isfinite(v.hi) || v.lo == 0.0 || Widened(r) == v.hi) return r;
  const float inf = std::numeric_limits<float>::infinity();
  const float other = std::nextafter(r, v.hi > Widened(r) ? inf : -inf);
  if (v.hi != 0.5 * (Widened(r) + Widened(other))) return r;
  return (v.lo > 0.0) == (Widened(other) > Widened(r)) ? other : r;
}

}  // namespace

float PowFloat(float base, int exponent) {
  uint32_t n = exponent < 0 ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent);
  DoubleDouble result{1.0, 0.0};
  DoubleDouble square{static_cast<double>(base), 0.0};
  while (n != 0) {
    if (n & 1u) result = Mul(result, square);
    n >>= 1;
    if (n != 0) square = Mul(square, square);
  }
  if (exponent < 0) result = Reciprocal(result);
  return RoundToFloat(result);
}

}  // namespace eh
