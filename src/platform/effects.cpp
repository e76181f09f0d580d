/*
 * Keeps a bounded list of short-lived visual effects. Ripple, Pop and Flash each fill in an entry
 * with a fresh seed and hand it to Add, which replaces the oldest entry when the list is full;
 * Advance then ages the entries and removes those whose lifetime has run out.
 */
#include "platform/effects.h"

#include <algorithm>

namespace eh {

namespace {

// The looks' own sequence: a fixed seed, apart from the game's generator.
constexpr uint64_t kEffectsSeed = 0x9e3779b97f4a7c15ull;
constexpr float kRippleRadius = 110.f;  // canvas units at the end of the ripple

}  // namespace

Effects::Effects() : random_(kEffectsSeed) { live_.reserve(kCapacity); }

void Effects::Add(const Effect& e) {
  if (live_.size() < kCapacity) {
    live_.push_back(e);
    return;
  }
  // Full: the oldest gives way.
  auto oldest = std::max_element(live_.begin(), live_.end(),
                                 [](const Effect& a, const Effect& b) { return a.age < b.age; });
  *oldest = e;
}

void Effects::Ripple(Vec2 pixel) {
  Effect e;
  e.kind = Kind::Ripple;
  e.position = Vec3(pixel, 0.f);
  e.color = Color(0.75f, 0.85f, 1.f, 0.9f);
  e.size = kRippleRadius;
  e.lifetime = kRippleSeconds;
  e.seed = static_cast<uint32_t>(random_.NextU64());
  Add(e);
}

void Effects::Pop(Vec3 world, const Color& color, float radius) {
  Effect e;
  e.kind = Kind::Pop;
  e.position = world;
  e.color = color;
  e.size = std::max(radius, 0.1f);
  e.lifetime = kPopSeconds;
  e.seed = static_cast<uint32_t>(random_.NextU64());
  Add(e);
}

void Effects::Flash(const Color& color, float seconds) {
  Effect e;
  e.kind = Kind::Flash;
  e.color = color;
  // Zero or negative seconds give lifetime 0, so the next Advance drops the flash.
  e.lifetime = std::max(seconds, 0.f);
  e.seed = static_cast<uint32_t>(random_.NextU64());
  Add(e);
}

void Effects::Advance(float seconds) {
  const float dt = std::max(seconds, 0.f);
  // Survivors are packed towards the front in their existing order; `out` never passes `i`, so no
  // unread entry is overwritten.
  size_t out = 0;
  for (size_t i = 0; i < live_.size(); ++i) {
    Effect e = live_[i];
    e.age += dt;
    if (e.age >= e.lifetime) continue;
    live_[out++] = e;
  }
  live_.resize(out);
}

}  // namespace eh
