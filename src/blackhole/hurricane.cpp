#include "blackhole/hurricane.h"

#include "platform/time.h"

namespace eh {

void Hurricane::OnCreate() { defaultSpeed = helperSpeed; }

void Hurricane::OnFrame() {
  if (!targetPosition) return;
  transform().RotateAround(targetPosition->position(), Vec3(0.f, 1.f, 0.f),
                           helperSpeed * time().deltaTime());
}

void Hurricane::ResetSpeed() { helperSpeed = defaultSpeed; }

}  // namespace eh
