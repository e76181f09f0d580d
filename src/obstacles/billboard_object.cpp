/*
 * Re-aims from the current position each frame, so movement is followed.
 */
#include "obstacles/billboard_object.h"

namespace eh {

void BillboardObject::OnFrame() {
  transform().LookAt(transform().position() + Vec3(0.f, 100.f, 0.f), Vec3(0.f, 1.f, 0.f));
}

}  // namespace eh
