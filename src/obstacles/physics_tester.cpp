/*
 * Sets the velocity once; an object without a Rigidbody is left alone.
 */
#include "obstacles/physics_tester.h"

namespace eh {

void PhysicsTester::OnFirstFrame() {
  planetRb = GetComponent<Rigidbody>();
  if (planetRb) planetRb->velocity = initialVelocity;
}

}  // namespace eh
