#include "blackhole/cursor_trail.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/time.h"
#include "state/game_controller.h"

namespace eh {

void CursorTrail::OnPhysicsStep() {
  const int sizeLevel = GameController::instance && !GameController::instance->powerUpLevel.empty()
                            ? GameController::instance->powerUpLevel[0]
                            : 0;
  // In float: a stored level of 2^31 - 1 must not overflow the int.
  if (trail) trail->widthMultiplier = static_cast<float>(sizeLevel) + 1.f;

  if (input().touchCount() > 0) {
    if (Cam) {
      const Vec2 pixel = input().GetTouch(0).position;
      const Vec3 target = Cam->ScreenToWorldPoint(Vec3(pixel.x, pixel.y, Cam->nearClipPlane));
      const Vec3 current = transform().position();
      const float k = Clamp01(speed * time().deltaTime());
      transform().SetPosition(current + (target - current) * k);
    }
    if (trail) trail->SetEnabled(true);
  } else if (trail) {
    // The object stays where the finger left it.
    trail->SetEnabled(false);
  }
}

}  // namespace eh
