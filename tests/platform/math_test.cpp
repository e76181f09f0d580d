/*
 * Checks number conversion, wrapping multiplication, float powers and Euler rotations against
 * fixed expected results. The larger tables are looped through one function, with the failing
 * input named in the message. Numeric results are compared for exact equality, so an error in the
 * last bit fails, while rotations go through a helper with a small tolerance. The tests share no
 * mutable state and can run in any order.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace eh {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MathTest, FloatToInt32TruncatesAndSaturates) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    double in;
    int32_t out;
  };
  // Finite inputs out of range stop at the limit on their own side, but both infinities give kMin,
  // so infinity has to be told apart from a merely huge value such as 1e300.
  const Case cases[] = {
      {1.9, 1},
      {-1.9, -1},
      {-0.5, 0},
      {0.0, 0},
      {2147483647.5, kMax},
      {2147483648.0, kMax},
      {-2147483648.9, kMin},  // truncates into range
      {-2147483649.0, kMin},
      {3e9, kMax},
      {-3e9, kMin},
      {1e300, kMax},
      {kInf, kMin},  // positive infinity goes to the most negative value
      {-kInf, kMin},
      {kNaN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToInt32(c.in), c.out) << "in=" << c.in;
}

TEST(MathTest, FloatToInt64TruncatesAndSaturates) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    double in;
    int64_t out;
  };
  // No double equals kMax (2^63 - 1); converted to double it becomes 2^63. A range check against
  // that converted value must therefore count equality as out of range.
  const Case cases[] = {
      {1.9, 1},
      {-1.9, -1},
      {3e9, 3000000000LL},
      {-3e9, -3000000000LL},
      {9007199254740993.0, 9007199254740992LL},  // nearest double
      {9223372036854775807.0, kMax},           // rounds to 2^63: out of range
      {-9223372036854775808.0, kMin},          // exactly the minimum
      {1e19, kMax},
      {-1e19, kMin},
      {kInf, kMin},
      {-kInf, kMin},
      {kNaN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToInt64(c.in), c.out) << "in=" << c.in;
}

// The result is the low 32 bits of the product, read as signed: 100000 * 100000 is 10000000000,
// and taking away 2 * 4294967296 leaves 1410065408.
TEST(MathTest, MulWrap32Wraps) {
  EXPECT_EQ(MulWrap32(6, 7), 42);
  EXPECT_EQ(MulWrap32(65536, 65536), 0);
  EXPECT_EQ(MulWrap32(std::numeric_limits<int32_t>::max(), 2), -2);
  EXPECT_EQ(MulWrap32(100000, 100000), 1410065408);
  EXPECT_EQ(MulWrap32(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
}

// The exact power rounded once to single precision, as tests/platform/pow_reference.py
// computes it with rational arithmetic; the C library's powf misses several of them
// (1.509^44, 1.272^80, ...), and 1.375^7, 1.0625^6 and 1.8125^5 lie exactly halfway
// between two floats.
TEST(MathTest, PowFloatIsCorrectlyRounded) {
  constexpr float kFloatInf = std::numeric_limits<float>::infinity();
  struct Case {
    float base;
    int exponent;
    float power;
  };
  // 1.375^7 is 19487171 / 2^21, whose numerator needs 25 bits where a float holds 24. It lies
  // midway between 19487170 and 19487172 and goes to the latter, whose halved value 9743586 is
  // even. For 2^-149, a reciprocal of 2^149 held in a float would fail, as that is already
  // infinite.
  const Case cases[] = {
      {1.8f, 0, 0x1p+0f},
      {1.8f, 1, 0x1.ccccccp+0f},
      {1.8f, 10, 0x1.650bfp+8f},
      {1.8f, 36, 0x1.711adep+30f},
      {1.8f, 37, 0x1.4c31c6p+31f},
      {1.8f, 150, 0x1.25f896p+127f},
      {1.8f, 151, kFloatInf},
      {1.8f, -3, 0x1.5f2a8p-3f},
      {1.509f, 44, 0x1.15d596p+26f},
      {1.272f, 80, 0x1.b3e934p+27f},
      {1.301f, 80, 0x1.4ac4aap+30f},
      {1.416f, 48, 0x1.0ffdfcp+24f},
      {1.994f, 31, 0x1.d2772ep+30f},
      {2.131f, 23, 0x1.135d94p+25f},
      {2.485f, 21, 0x1.7e31bp+27f},
      {2.668f, 18, 0x1.65f5d8p+25f},
      {1.375f, 7, 0x1.2959c4p+3f},
      {1.0625f, 6, 0x1.704f6p+0f},
      {1.8125f, 5, 0x1.38f9acp+4f},
      {0.5f, 149, 0x1p-149f},
      {0.5f, 150, 0.0f},
      {0.75f, 300, 0x1.673ap-125f},
      {0.75f, 320, 0x1.23a2p-133f},
      {0.9f, 900, 0x1.258p-137f},
      {0.5f, -127, 0x1p+127f},
      {0.5f, -128, kFloatInf},
      {2.0f, -149, 0x1p-149f},
      {1.509f, -44, 0x1.d7c35ep-27f},
      {0.7f, -40, 0x1.7f7576p+20f},
      {0.0f, 0, 0x1p+0f},
      {0.0f, 3, 0.0f},
      {0.0f, -1, kFloatInf},
      {1.0001f, 100000, 0x1.58901p+14f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PowFloat(c.base, c.exponent), c.power) << c.base << " ^ " << c.exponent;
  }
}

TEST(MathTest, PowFloatSignsAndSpecialValues) {
  constexpr float kFloatInf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(PowFloat(-2.f, 3), -8.f);
  EXPECT_EQ(PowFloat(-2.f, 4), 16.f);
  EXPECT_EQ(PowFloat(-2.f, -1), -0.5f);
  EXPECT_EQ(PowFloat(-1.8f, 5), -PowFloat(1.8f, 5));
  EXPECT_EQ(PowFloat(kFloatInf, 2), kFloatInf);
  EXPECT_EQ(PowFloat(kFloatInf, -2), 0.f);
  EXPECT_EQ(PowFloat(-kFloatInf, 3), -kFloatInf);
  EXPECT_EQ(PowFloat(std::nanf(""), 0), 1.f);
  EXPECT_TRUE(std::isnan(PowFloat(std::nanf(""), 3)));
  // The lowest int has no positive counterpart, so the exponent's magnitude cannot be taken by
  // negating it as an int.
  EXPECT_EQ(PowFloat(1.f, std::numeric_limits<int>::min()), 1.f);
  EXPECT_EQ(PowFloat(1.8f, std::numeric_limits<int>::max()), kFloatInf);
  EXPECT_EQ(PowFloat(1.8f, std::numeric_limits<int>::min()), 0.f);
}

// Compares rotated vectors instead of quaternion components, because q and -q describe the same
// rotation.
void ExpectRotates(const Quat& q, const Vec3& from, const Vec3& to) {
  const Vec3 got = q * from;
  EXPECT_NEAR(got.x, to.x, 1e-5f);
  EXPECT_NEAR(got.y, to.y, 1e-5f);
  EXPECT_NEAR(got.z, to.z, 1e-5f);
}

TEST(MathTest, EulerDegreesAppliesZThenXThenY) {
  // A positive turn about y takes +z towards +x.
  ExpectRotates(EulerDegrees(Vec3(0, 90, 0)), Vec3(0, 0, 1), Vec3(1, 0, 0));
  // z first (x axis -> y axis), then x (y axis -> z axis), then y (z axis -> x axis).
  ExpectRotates(EulerDegrees(Vec3(90, 90, 90)), Vec3(1, 0, 0), Vec3(1, 0, 0));
  // The reverse order would send +x elsewhere: compare with the explicit product.
  const Vec3 e(30, 45, 60);
  // The rightmost factor acts first: 60 degrees about z, then 30 about x, then 45 about y.
  const Quat expected = AngleAxis(45, Vec3(0, 1, 0)) * AngleAxis(30, Vec3(1, 0, 0)) *
                        AngleAxis(60, Vec3(0, 0, 1));
  ExpectRotates(EulerDegrees(e), Vec3(0.3f, -0.5f, 0.8f), expected * Vec3(0.3f, -0.5f, 0.8f));
}

}  // namespace
}  // namespace eh
