// A piece of a broken boss: waits a random moment, then spirals into the
// centre of the field, shrinking as it nears it.
#pragma once

#include "platform/routine.h"
#include "platform/scene.h"

namespace eh {

class BossParticles : public Component {
 public:
  float speed = 1.f;           // approach speed factor
  float rotationSpeed = 1.f;   // spiral degrees per frame at full ramp
  float curSpeed = 0.f;        // ramp 0..1
  float maxDelayToStart = 1.f;  // seconds
  float delayToStart = 0.f;    // this piece's start delay, drawn at creation
  float curDelayToStart = 0.f;
  bool didStartToShrink = false;

  void OnCreate() override;
  void OnFrame() override;

 private:
  Routine ShrinkRoutine();
};

}  // namespace eh
