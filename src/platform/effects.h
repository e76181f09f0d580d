// Short-lived looks that change nothing in play: a ripple where a finger
// touched, a pop where an object died, a flash over the screen. Game code posts
// them; a renderer draws each by its age. They age in real frame time and keep
// their own random numbers (never the game's generator), so a run plays the
// same with or without them. Needs nothing but the platform's math.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/random.h"

namespace eh {

class Effects {
 public:
  enum class Kind { Ripple, Pop, Flash };
  struct Effect {
    Kind kind = Kind::Pop;
    Vec3 position{0.f};  // Ripple: screen pixels from the bottom-left (x, y); Pop: world position
    Color color{1.f};
    float size = 1.f;      // Ripple: radius in canvas units; Pop: radius in world units
    float age = 0.f;       // seconds since it was posted
    float lifetime = 1.f;  // seconds it shows
    uint32_t seed = 0;     // varies the look (spark directions) from one effect to the next
    // 0 when posted, 1 when it ends.
    float Progress() const { return lifetime > 0.f ? Clamp01(age / lifetime) : 1.f; }
  };

  // At most this many live at once; a new one beyond replaces the oldest.
  static constexpr size_t kCapacity = 64;
  static constexpr float kRippleSeconds = 0.45f;
  static constexpr float kPopSeconds = 0.5f;

  Effects();

  // A ring spreading from a touch at `pixel` (screen pixels, bottom-left origin).
  void Ripple(Vec2 pixel);
  // A burst and sparks at a world position, for an object of `radius` world units.
  void Pop(Vec3 world, const Color& color, float radius);
  // The whole screen washed with `color` (its alpha at the start), fading over `seconds`.
  void Flash(const Color& color, float seconds);

  // Ages every effect by `seconds` and drops those that ended.
  void Advance(float seconds);
  void Clear() { live_.clear(); }
  const std::vector<Effect>& live() const { return live_; }

 private:
  void Add(const Effect& e);
  std::vector<Effect> live_;
  Random random_;
};

}  // namespace eh
