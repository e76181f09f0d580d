/*
 * Offsets an object randomly around a stored rest position while a countdown runs, then puts it
 * back exactly.
 */
#include "blackhole/camera_shake.h"

#include "platform/random.h"
#include "platform/singleton.h"
#include "platform/time.h"

namespace eh {

void CameraShake::OnCreate() { ClaimSingleton(this); }

void CameraShake::OnEnable() { originalPos = transform().localPosition; }

void CameraShake::OnFrame() {
  if (shakeDuration > 0.f) {
    // With 0.5 s left and an amount of 0.7, the offset is at most 0.35.
    const float strength = Clamp01(shakeDuration) * shakeAmount;
    transform().localPosition = originalPos + strength * random().InsideUnitSphere();
    shakeDuration -= time().deltaTime() * decreaseFactor;
  } else {
    shakeDuration = 0.f;
    transform().localPosition = originalPos;
  }
}

}  // namespace eh
