#include "platform/random.h"

namespace eh {

namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr uint32_t kValueSteps = (1u << 24) - 1;  // floats hold 24 bits exactly

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  // SplitMix64 never yields four zero words, which xoshiro cannot leave.
  uint64_t x = seed;
  for (uint64_t& word : state_) word = SplitMix64(x);
}

// xoshiro256**
uint64_t Random::NextU64() {
  const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejecting the short top slice keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
  uint64_t r = NextU64();
  while (r > limit) r = NextU64();
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::Value() {
  const uint32_t r = static_cast<uint32_t>(NextU64() >> 40);  // 24 bits: 0 ... 2^24 - 1
  return static_cast<float>(r) / static_cast<float>(kValueSteps);
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
  const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
  const float v = minInclusive + (maxInclusive - minInclusive) * Value();
  // Rounding of the product may step just past an end.
  return v < lo ? lo : (v > hi ? hi : v);
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    // Draw in a fixed order: argument evaluation order differs between compilers.
    const float x = Range(-1.f, 1.f);
    const float y = Range(-1.f, 1.f);
    const float z = Range(-1.f, 1.f);
    const Vec3 p(x, y, z);
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
  }
}

}  // namespace eh
