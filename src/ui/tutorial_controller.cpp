/*
 * Each phase function marks the screen visible, sets up the hand and dialog, and starts a
 * half-second fade-in; ResumeTutorialScreen starts the fade-out. Both directions run through
 * LerpAlpha, which works on the shared canvas group across frames. The two upgrade handlers act
 * only in stored phase 1, while GameController has the tutorial switched on.
 */
#include "ui/tutorial_controller.h"

#include <algorithm>

#include "platform/prefs.h"
#include "platform/singleton.h"
#include "platform/time.h"
#include "state/data_controller.h"
#include "state/game_controller.h"
#include "state/save_keys.h"

namespace eh {

namespace {
constexpr float kFadeSeconds = 0.5f;
const Vec2 kSecondHand{-160.f, -840.f};
const Vec2 kSecondDialog{0.f, -500.f};
const Vec2 kSecondClickHand{-240.f, -890.f};
const Vec2 kSecondClickDialog{0.f, -360.f};
const Vec2 kThirdHand{0.f, 640.f};
const Vec2 kThirdDialog{0.f, -500.f};
}  // namespace

void TutorialController::OnCreate() { ClaimSingleton(this); }

// Leaves the dialog where it stands and hides the hand, which the later two phases switch on
// again.
void TutorialController::FirstTutorialFunction() {
  isVisible = true;
  if (hand) hand->object().SetActive(false);
  StartRoutine(LerpAlpha(1.f, kFadeSeconds, true));
  if (dialogText) dialogText->text = kFirstText;
}

void TutorialController::SecondTutorialFunction() {
  isVisible = true;
  if (hand) hand->object().SetActive(true);
  StartRoutine(LerpAlpha(1.f, kFadeSeconds, true));
  if (hand) hand->anchoredPosition = kSecondHand;
  if (dialogRect) dialogRect->anchoredPosition = kSecondDialog;
  if (dialogText) dialogText->text = kSecondText;
}

void TutorialController::ThirdTutorialFunction() {
  isVisible = true;
  if (hand) hand->object().SetActive(true);
  StartRoutine(LerpAlpha(1.f, kFadeSeconds, true));
  if (hand) hand->anchoredPosition = kThirdHand;
  if (dialogRect) dialogRect->anchoredPosition = kThirdDialog;
  if (dialogText) dialogText->text = kThirdText;
}

void TutorialController::ResumeTutorialScreen() {
  if (!isVisible) return;
  // Cleared before the fade-out starts, so a second call during the fade returns above and starts
  // no other.
  isVisible = false;
  StartRoutine(LerpAlpha(0.f, kFadeSeconds, false));
}

namespace {
// The stored tutorial phase, 0 for a new player.
int StoredPhase(PreferenceStore& store) {
  // A live DataController takes precedence; the store is read directly only when there is none.
  if (DataController::instance) return DataController::instance->GetTutorialPhase();
  return save_keys::TutorialPhase().ReadInt(store);
}
}  // namespace

void TutorialController::SecondTutorialUpgradeClick() {
  Ref<GameController> game = GameController::instance;
  if (!game || !game->tutorialIsOn || StoredPhase(prefs()) != 1) return;
  if (dialogRect) dialogRect->anchoredPosition = kSecondClickDialog;
  if (hand) hand->anchoredPosition = kSecondClickHand;
}

void TutorialController::SecondTutorialUpgradeBuyed() {
  Ref<GameController> game = GameController::instance;
  if (!game || !game->tutorialIsOn || StoredPhase(prefs()) != 1) return;
  game->ManipulateTutorial();
}

Routine TutorialController::LerpAlpha(float endValue, float duration, bool active) {
  Ref<CanvasGroup> group = tutorialCanvasGroup;
  if (!group) co_return;
  // Starting from the present alpha avoids a jump when an earlier fade left it partway: from 0.4
  // to 1, the halfway value is 0.7.
  const float start = group->alpha;
  float t = 0.f;
  while (t < duration) {
    const float k = std::clamp(t / duration, 0.f, 1.f);
    group->alpha = start + k * (endValue - start);
    t += time().deltaTime();
    co_await NextFrame{};
    // The group may have gone during the wait, so the handle is tested again before the next
    // write.
    if (!group) co_return;
  }
  // The flags change only once the loop is over, so a screen keeps its old touch behaviour
  // throughout the fade. The loop ends without writing endValue, hence the exact assignment below.
  group->interactable = active;
  group->blocksRaycasts = active;
  group->alpha = endValue;
}

}  // namespace eh
