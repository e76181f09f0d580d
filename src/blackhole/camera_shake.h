// CameraShake: jitters its object's local position around its rest position
// while shakeDuration is above 0; full strength while more than a second is
// left, fading out over the last second.
#pragma once

#include "platform/scene.h"

namespace eh {

class CameraShake : public Component {
 public:
  static inline Ref<CameraShake> instance;

  float shakeDuration = 0.f;   // seconds of shake left; other components write it
  float shakeAmount = 0.7f;    // largest offset, world units
  float decreaseFactor = 1.f;  // seconds of shakeDuration used up per second
  Vec3 originalPos{0.f};       // rest local position, taken on enable

  // Replaces the shake time left with `duration`.
  void AddShake(float duration) { shakeDuration = duration; }

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
};

}  // namespace eh
