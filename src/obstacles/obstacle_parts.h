// A piece of a breakable obstacle. When its obstacle bursts it waits a short
// random delay, flies at the black hole on a straight or curved course while it
// shrinks, and switches itself off on reaching the black hole or when the
// shrink ends.
//
// A resting piece (most of them, most of the time) switches itself off, so that
// the frame pass only skips it; its flight switches it on again.
#pragma once

#include <limits>

#include "platform/math.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace eh {

class ObstacleParts : public Component {
 public:
  // First, beside the component's own fields: every frame reads it, and a piece
  // that is not flying reads nothing else.
  bool canRotate = false;       // true while the piece flies
  float rotationAngle = 0.f;    // degrees the course is turned about the vertical axis
  float rotationSpeed = 120.f;  // units per second; 120 on creation whatever the scene holds
  float maxDelay = 0.15f;       // seconds, upper bound of the delay before the flight
  float targetScale = 0.01f;    // scale factor at the end of the shrink
  float timeToLerp = 2.f;       // seconds of the shrink
  float scaleModifier = 1.f;    // current scale factor during the shrink
  Vec3 startObstacleLocalPosition{0.f};
  Vec3 startObstacleScale{1.f};
  Quat startObstacleRotation{1.f, 0.f, 0.f, 0.f};
  float default_rotationSpeed = 120.f;
  float default_rotationAngle = 0.f;

  // Launches ExplosionDelay on this piece.
  void ExplodePart();
  // Waits the random delay, then starts the flight and the shrink.
  Routine ExplosionDelay();
  // Shrinks the piece to endValue × its scale over `duration` seconds, then switches it off.
  Routine LerpScale(float endValue, float duration);
  // Launches LerpScale(targetScale, timeToLerp). Nothing in the game calls it.
  void CallRotateFunction();
  // Puts the piece back as it was on creation.
  void ResetObject();

  void OnCreate() override;
  void OnFrame() override;

 private:
  // The turn of the course, made from rotationAngle when that last changed.
  float courseAngle_ = std::numeric_limits<float>::quiet_NaN();
  Quat courseTurn_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace eh
