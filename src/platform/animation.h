// Animation controllers: named triggers start small clips on the controller's
// object (a scale pop, a slide of an anchored position, a fade of a canvas
// group). Triggers received are kept for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace eh {

struct AnimationClip {
  enum class Kind { ScalePop, Slide, Fade, Scale, Shake, None };
  std::string trigger;  // the trigger that plays it
  Kind kind = Kind::None;
  float duration = 0.3f;
  // ScalePop: local scale goes to base × peak and back to base.
  float peak = 1.2f;
  // Slide: the UIRect's anchored position eases from `from` to `to`.
  Vec2 from{0.f}, to{0.f};
  // Fade: the CanvasGroup's alpha eases from fromAlpha to toAlpha.
  float fromAlpha = 0.f, toAlpha = 1.f;
  // Scale: local scale eases from fromScale to toScale.
  Vec3 fromScale{1.f}, toScale{1.f};
  // Shake: the UIRect's draw offset swings sideways by up to `amplitude` canvas
  // units, `swings` times, dying away to rest (layout and touches stay put).
  float amplitude = 14.f;
  float swings = 4.f;
  // Delayed call by name on the object's components when the clip ends (may be empty).
  std::string endEvent;
};

class Animator : public Component {
 public:
  std::vector<AnimationClip> clips;

  // Plays the clip bound to `trigger` (if any; restarting it when it plays) and
  // records the trigger. Clips advance by the scaled frame time; at the end the
  // end values are set exactly and `endEvent` goes to CallByName of each of the
  // object's components. A ScalePop scales from the resting scale found when no
  // pop is running, so overlapping pops never compound.
  void SetTrigger(std::string_view trigger);
  const std::vector<std::string>& receivedTriggers() const { return received_; }
  int TriggerCount(std::string_view trigger) const;
  std::vector<std::string> TakeTriggers();
  bool playing() const { return current_ >= 0; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  void Apply(float t);
  std::vector<std::string> received_;
  int current_ = -1;
  float elapsed_ = 0.f;
  Vec3 baseScale_{1.f};
  bool haveBase_ = false;
};

}  // namespace eh
