// The finger trail: each physics step the object glides towards the world point
// under the first touch and shows its trail, which widens with the size level;
// with no finger down the trail is hidden and the object stays put.
#pragma once

#include "platform/camera.h"
#include "platform/handle.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace eh {

class CursorTrail : public Component {
 public:
  Ref<TrailRenderer> trail;  // drawn behind this object
  Ref<Camera> Cam;           // maps the touch to the world
  float speed = 1.f;         // share of the gap closed per second (clamped per step)

  void OnPhysicsStep() override;
};

}  // namespace eh
