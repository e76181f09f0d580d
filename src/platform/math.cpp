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

}  // namespace eh
