// BossHealthBar: while a boss fight runs, a bar under the top bar shows the
// share of the boss's health left (a pale trail follows the red fill down);
// when the boss falls, a short victory moment: its text pops in and fades, the
// screen flashes and the boss bursts. A look only: it reads the boss and
// changes nothing in play.
#pragma once

#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class Boss;

class BossHealthBar : public Component {
 public:
  Ref<Object> bar;            // shown while a living boss is on the field
  Ref<Image> fill;            // horizontal fill: health left / health at creation
  Ref<Image> trail;           // horizontal fill easing down after `fill`
  Ref<Animator> victory;      // trigger "Show": the victory text fades out
  Ref<Animator> victoryText;  // trigger "Show": the victory text pops
  float trailSpeed = 1.5f;    // fill per second the trail closes in at

  // Health left over health at creation, within 0 .. 1 (0 without health).
  static float Fraction(const Boss& boss);

  void OnFrame() override;

 private:
  void Celebrate(const Boss& boss);
  Ref<Boss> boss_;
  bool celebrated_ = false;
};

}  // namespace eh
