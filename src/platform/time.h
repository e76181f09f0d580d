// Frame timing as the game reads it. The engine writes it; components read it
// through Component::time(). All values in seconds.
#pragma once

#include <cstdint>

namespace eh {

class Time {
 public:
  // Scaled seconds since the last frame; inside a physics step, the fixed step.
  float deltaTime() const { return inPhysicsStep_ ? stepDelta_ : deltaTime_; }
  // The fixed step the engine runs: fixedDeltaTime, or the default when that is
  // not positive (which debug builds report as a programming error).
  float fixedStep() const { return fixedDeltaTime > 0.f ? fixedDeltaTime : kDefaultFixedStep; }
  static constexpr float kDefaultFixedStep = 0.02f;
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Scaled seconds since start (at the frame or physics step being run).
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  int64_t frameCount() const { return frameCount_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  float timeScale = 1.f;
  float fixedDeltaTime = kDefaultFixedStep;  // seconds per fixed step; must be positive
  // The longest frame the engine accounts for (a longer real frame counts as this).
  float maximumDeltaTime = 1.f / 3.f;

 private:
  friend class Engine;
  float deltaTime_ = 0.f;
  float stepDelta_ = kDefaultFixedStep;  // fixedStep() of the step being run
  float unscaledDeltaTime_ = 0.f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  int64_t frameCount_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace eh
