// The three tutorial screens (feed the black hole, buy an upgrade, hit the boss)
// on a canvas group that fades in and out. The saved tutorial phase and
// GameController::tutorialIsOn carry the progress; this component owns the screen.
#pragma once

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class TutorialController : public Component {
 public:
  static inline Ref<TutorialController> instance;

  Ref<UIRect> hand;                      // the pointing hand
  Ref<Text> dialogText;                  // the dialog's text
  Ref<UIRect> dialogRect;                // the dialog box
  Ref<CanvasGroup> tutorialCanvasGroup;  // the whole tutorial screen
  bool isVisible = false;                // a phase screen is showing or fading in

  static constexpr const char* kFirstText = "Tap and swipe to feed the Black Hole";
  static constexpr const char* kSecondText = "Buy upgrades for your Black Hole";
  static constexpr const char* kThirdText = "Tap and Swipe over the Boss to damage him";

  void OnCreate() override;

  void FirstTutorialFunction();
  void SecondTutorialFunction();
  // Shown whenever the first boss of the stage table is created.
  void ThirdTutorialFunction();
  // Hides the screen if a phase is showing; otherwise nothing.
  void ResumeTutorialScreen();
  // Moves the upgrade step's hand and dialog to their second place.
  void SecondTutorialUpgradeClick();
  // After a purchase attempt on the size upgrade: ends the upgrade step.
  void SecondTutorialUpgradeBuyed();
  // Fades the screen's alpha to `endValue` over `duration` seconds, then sets its
  // interactable and touch-blocking flags to `active`. Fades are not cancelled by
  // newer ones: the one that ends last wins.
  Routine LerpAlpha(float endValue, float duration, bool active);
};

}  // namespace eh
