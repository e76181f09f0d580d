// An object that turns about the world's up axis through a target's position.
#pragma once

#include "platform/handle.h"
#include "platform/scene.h"

namespace eh {

class Hurricane : public Component {
 public:
  Ref<Transform> targetPosition;  // the centre
  float helperSpeed = 0.f;        // degrees per second
  float defaultSpeed = 0.f;       // helperSpeed as it was on creation

  void OnCreate() override;
  void OnFrame() override;
  // helperSpeed back to its value on creation.
  void ResetSpeed();
};

}  // namespace eh
