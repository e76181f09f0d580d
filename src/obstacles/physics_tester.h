// Test aid: gives the rigid body of its object a start velocity at the first frame.
#pragma once

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace eh {

class PhysicsTester : public Component {
 public:
  Ref<Rigidbody> planetRb;  // found at the first frame
  Vec3 initialVelocity{0.f};

  void OnFirstFrame() override;
};

}  // namespace eh
