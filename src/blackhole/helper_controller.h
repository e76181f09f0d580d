// An object that orbits the black hole: each frame it turns (position and
// orientation) about `rotateControl` through the black hole's world position.
#pragma once

#include "platform/math.h"
#include "platform/scene.h"

namespace eh {

class HelperController : public Component {
 public:
  float helperSpeed = 0.f;          // degrees per second
  Vec3 rotateControl{0.f, 1.f, 0.f};  // axis of the orbit

  void OnFrame() override;
};

}  // namespace eh
