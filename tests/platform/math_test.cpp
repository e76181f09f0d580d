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

TEST(MathTest, MulWrap32Wraps) {
  EXPECT_EQ(MulWrap32(6, 7), 42);
  EXPECT_EQ(MulWrap32(65536, 65536), 0);
  EXPECT_EQ(MulWrap32(std::numeric_limits<int32_t>::max(), 2), -2);
  EXPECT_EQ(MulWrap32(100000, 100000), 1410065408);
  EXPECT_EQ(MulWrap32(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
}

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
  const Quat expected = AngleAxis(45, Vec3(0, 1, 0)) * AngleAxis(30, Vec3(1, 0, 0)) *
                        AngleAxis(60, Vec3(0, 0, 1));
  ExpectRotates(EulerDegrees(e), Vec3(0.3f, -0.5f, 0.8f), expected * Vec3(0.3f, -0.5f, 0.8f));
}

}  // namespace
}  // namespace eh
