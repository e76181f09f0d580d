/*
 * Turns each touch that has just begun into a ripple at its position, skipping fingers that land
 * on the interface.
 */
#include "ui/touch_ripple.h"

#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace eh {

void TouchRipple::OnFrame() {
  const Input& in = input();
  for (const Touch& t : in.touches()) {
    if (t.phase != TouchPhase::Began) continue;
    if (engine().ui().IsPointerOverUI(t.fingerId)) continue;
    engine().effects().Ripple(t.position);
  }
}

}  // namespace eh
