#include "platform/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace eh {
namespace {

TEST(RandomTest, IntRangeStaysInBoundsAndReachesBothEnds) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  // Empty or inverted ranges give the minimum.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  // The widest range does not overflow.
  for (int i = 0; i < 100; ++i) {
    const int v = r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ASSERT_LT(v, std::numeric_limits<int>::max());
  }
}

TEST(RandomTest, FloatRangeIncludesEndsInEitherOrder) {
  Random r(11);
  for (int i = 0; i < 2000; ++i) {
    const float v = r.Range(-2.5f, 1.5f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 1.5f);
    const float w = r.Range(3.f, 1.f);
    ASSERT_GE(w, 1.f);
    ASSERT_LE(w, 3.f);
    const float u = r.Value();
    ASSERT_GE(u, 0.f);
    ASSERT_LE(u, 1.f);
  }
  EXPECT_EQ(r.Range(2.f, 2.f), 2.f);
}

TEST(RandomTest, SameSeedSameSequenceOnEveryPlatform) {
  Random a(42), b(1);
  b.Seed(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU64(), b.NextU64());

  // Pinned outputs: a seeded game must replay identically on desktop and web, so
  // these may only change together with every recorded run.
  Random r(1);
  EXPECT_EQ(r.NextU64(), 12966619160104079557ull);
  r.Seed(1);
  const int pinned[] = {57, 22, 0, 83, 71, 62};
  for (int want : pinned) EXPECT_EQ(r.Range(0, 100), want);
  EXPECT_EQ(r.Range(0.f, 10.f), 0x1.6bc052p-1f);
  const Vec3 p = Random(9).InsideUnitSphere();
  // x, then y, then z are drawn in that order.
  EXPECT_EQ(p, Vec3(0x1.768768p-2f, 0x1.05b6p-7f, -0x1.66f8d8p-1f));

  Random other(2), one(1);
  bool differs = false;
  for (int i = 0; i < 10; ++i) differs |= other.NextU64() != one.NextU64();
  EXPECT_TRUE(differs);
}

TEST(RandomTest, InsideUnitSphereFillsTheBall) {
  Random r(3);
  int outerShell = 0;
  bool negative[3] = {false, false, false};
  for (int i = 0; i < 4000; ++i) {
    const Vec3 p = r.InsideUnitSphere();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    if (glm::length(p) > 0.5f) ++outerShell;
    for (int k = 0; k < 3; ++k) negative[k] |= p[k] < 0.f;
  }
  // Uniform in volume: 7/8 of the points lie beyond half the radius.
  EXPECT_NEAR(outerShell / 4000.0, 0.875, 0.03);
  EXPECT_TRUE(negative[0] && negative[1] && negative[2]);
}

}  // namespace
}  // namespace eh
