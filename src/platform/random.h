// Seeded random numbers for the game: integers in [min, max), floats with both
// ends included, points inside the unit sphere. The same seed gives the same
// sequence on every platform and standard library (own generator, integer math).
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace eh {

class Random {
 public:
  explicit Random(uint64_t seed = 1);

  // Restarts the sequence; equal seeds give equal sequences.
  void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when max <= min.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive]; the ends may come in either order.
  float Range(float minInclusive, float maxInclusive);
  // Uniform point with length <= 1.
  Vec3 InsideUnitSphere();
  // Uniform float in [0, 1], both ends included (steps of 1 / (2^24 - 1)).
  float Value();
  // Next raw 64-bit output of the generator.
  uint64_t NextU64();

 private:
  uint64_t state_[4];
};

}  // namespace eh
