// The Big Bang show: the two heads-up bands slide away, the black hole's Big Bang
// visual grows to scale 9, the camera shakes harder and harder, the phone pulses,
// and after 1.5 s the "Run" animation plays. The prestige step and the scene change
// around the show belong to GameController's BigBangRoutine.
#pragma once

#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class BigBangController : public Component {
 public:
  static inline Ref<BigBangController> instance;

  Ref<Animator> animator;  // plays the Big Bang animation on "Run"
  Ref<UIRect> upperUI;     // upper band of the heads-up display
  Ref<UIRect> lowerUI;     // lower band of the heads-up display

  // Anchored heights the bands slide to, in canvas units.
  static constexpr float kUpperUITargetY = -300.f;
  static constexpr float kLowerUITargetY = -400.f;
  // Scale the Big Bang visual grows to on every axis.
  static constexpr float kBigBangScale = 9.f;
  // Seconds the scale, shake and vibration ramps take.
  static constexpr float kRampSeconds = 5.f;
  // Seconds from the start of the show to the "Run" animation.
  static constexpr float kRunDelaySeconds = 1.5f;

  // Singleton: the first live one keeps the place, a newcomer destroys its object.
  void OnCreate() override;
  // Testing shortcut: the "t" key plays the show alone.
  void OnFrame() override;

  // Starts BangRoutine on this component.
  void Bang();
  // The whole show; GameController starts it on `instance`.
  Routine BangRoutine();

  // The five parts of the show, each started on this component by BangRoutine.
  Routine LerpUpperUIRoutine();
  Routine LerpLowerUIRoutine();
  Routine LerpPlayerScaleRoutine();
  Routine CameraShakeRoutine();
  Routine VibrationRoutine();

 private:
  // Eases `rect`'s anchored height towards `targetY` (x stays) faster and faster,
  // ending exactly there after about a second.
  Routine LerpBandRoutine(Ref<UIRect> rect, float targetY);
};

}  // namespace eh
