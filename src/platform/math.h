// Vector, rotation and colour types used by the engine and the game (glm),
// and the numeric conversions every part of the game shares.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eh {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// RGBA, four floats. Multiplying by a number scales all four channels.
using Color = glm::vec4;

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Color LerpColor(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

// Rotation of `degrees` about `axis` (need not be normalised).
inline Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}
// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat EulerDegrees(const Vec3& degrees);

// Float to integer: truncation toward zero; +infinity becomes the most negative
// value of the target; other out-of-range values saturate to the nearer end; NaN is 0.
int32_t FloatToInt32(double v);
int64_t FloatToInt64(double v);

// base^exponent, correctly rounded to single precision (ties to even; overflow
// gives infinity, underflow a subnormal or zero; a negative exponent divides).
// Computed without the math library, so every build gives the same bits.
float PowFloat(float base, int exponent);

// A float as the shortest decimal text that reads back as the same value
// (480 → "480", 1.5 → "1.5", 0.1f → "0.1").
std::string FormatFloat(float v);

// 32-bit product that wraps instead of overflowing.
inline int32_t MulWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t AddWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t SubWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// a + 1 for counters that only grow: stays at the largest value instead of wrapping.
inline int32_t IncrementSaturated(int32_t a) { return a == INT32_MAX ? a : a + 1; }

}  // namespace eh
