#include "blackhole/hurricane.h"

#include "platform/engine.h"
#include "platform/time.h"

namespace eh {

void Hurricane::OnCreate() { defaultSpeed = helperSpeed; }

void Hurricane::OnFrame() {
  // The rings only show: a run that draws nothing leaves them where they are.
  if (!targetPosition || !engine().drawsVisuals()) return;
  transform().RotateAround(targetPosition->position(), Vec3(0.f, 1.f, 0.f),
                           helperSpeed * time().deltaTime());
}

void Hurricane::ResetSpeed() { helperSpeed = defaultSpeed; }

}  // namespace eh
