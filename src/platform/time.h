// Frame timing as the game reads it. The engine writes it; components read it
// through Component::time(). All values in seconds.
#pragma once

#include <cstdint>

namespace eh {

class Time {
 public:
  // Scaled seconds since the last frame; inside a physics step, the fixed step.
  float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Scaled seconds since start (at the frame or physics step being run).
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  int64_t frameCount() const { return frameCount_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  float timeScale = 1.f;
  float fixedDeltaTime = 0.02f;
  // The longest frame the engine accounts for (a longer real frame counts as this).
  float maximumDeltaTime = 1.f / 3.f;

 private:
  friend class Engine;
  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  int64_t frameCount_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace eh
