/*
 * Hands the delay to the scene once, at the first frame.
 */
#include "obstacles/self_destruct.h"

namespace eh {

void SelfDestruct::OnFirstFrame() {
  if (selfdestruct_in != 0.f) scene().Destroy(&object(), selfdestruct_in);
}

}  // namespace eh
