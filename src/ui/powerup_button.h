// One row of the upgrade panel: its buy button, its five-step progress bar and
// the row's animations.
#pragma once

#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class PowerupButton : public Component {
 public:
  int id = 0;               // upgrade index of the row (0 size, 1 damage, 2 cash)
  Ref<Image> progressBar;   // fill amount 0..1, one fifth per purchase
  Ref<Button> button;       // the row's buy button
  Ref<Animator> animator;   // triggers "Pop" and "Upgraded"
  Ref<Animator> refusedAnimator;  // on the buy button; trigger "Refused" shakes it

  // Binds AttemptBuyPowerup as the button's click handler.
  void OnCreate() override;
  void OnFirstFrame() override;

  // Click on the buy button: tries the purchase; on the size row the tutorial's
  // upgrade step ends whether or not the purchase went through.
  void AttemptBuyPowerup();
  // Bar = progress counter of this upgrade / 5.
  void UpdateProgressBar();
  // A fifth purchase: the bar shows full for a second while coins fly.
  void RunFillAnimation();
  Routine FillAnimationRoutine();

 private:
  void BindClick();
  Ref<Button> boundButton_;  // the button our click handler was added to
};

}  // namespace eh
