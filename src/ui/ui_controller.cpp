/*
 * Copies upgrade state from GameController into the panel's texts and buttons when called, and
 * follows the spawner's boss flag every frame. The widget arrays are filled by the scene and read
 * through At, so a missing entry skips that widget while the others are still updated. Prices and
 * bonus cash share TextFormatter and the device's decimal separator.
 */
#include "ui/ui_controller.h"

#include <string>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/singleton.h"
#include "stages/object_spawn_manager.h"
#include "state/game_controller.h"
#include "ui/powerup_button.h"
#include "ui/text_formatter.h"

namespace eh {

namespace {
// Element `index` of a scene-filled array, or null when the scene left it out.
template <class T>
T* At(const std::vector<Ref<T>>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

// An index outside the list reads as 0, so an upgrade without an entry shows "LVL 0" and a price
// of "0".
int ValueAt(const std::vector<int>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return 0;
  return list[static_cast<size_t>(index)];
}

std::string LevelText(int index) {
  const GameController* game = GameController::instance.get();
  return "LVL " + std::to_string(game ? ValueAt(game->powerUpLevel, index) : 0);
}
}  // namespace

void UIController::OnCreate() { ClaimSingleton(this); }

void UIController::OnFrame() {
  const ObjectSpawnManager* spawner = ObjectSpawnManager::instance.get();
  // No spawner counts as no boss fight, which hides the blocker. SetActive is called only when the
  // state differs.
  const bool bossFight = spawner && spawner->isOnBossFight;
  if (Object* blocker = bossBlockUI.get(); blocker && blocker->activeSelf() != bossFight) {
    blocker->SetActive(bossFight);
  }
}

void UIController::ShowPowerUpScreen() {
  if (powerUpAnimator) powerUpAnimator->SetTrigger("OpenCanvas");
}

void UIController::HidePowerUpScreen() {
  if (powerUpAnimator) powerUpAnimator->SetTrigger("CloseCanvas");
}

void UIController::DesactivePowerUpBuyButton(int index) {
  if (Button* b = At(powerUpBuyButton, index)) b->interactable = false;
}

// Restores the interactable flag alone; the red colours from MaxDesactivePowerUpBuyButton stay on
// the button.
void UIController::ActivePowerUpBuyButton(int index) {
  if (Button* b = At(powerUpBuyButton, index)) b->interactable = true;
}

void UIController::UpdatePowerUpTexts(int index) {
  const GameController* game = GameController::instance.get();
  if (!game) return;
  if (Text* price = At(powerUpBuyButtonText, index)) {
    const int64_t value = ValueAt(game->powerUpMoneyValues, index);
    // With "." as separator, 1500 becomes "1.5K".
    price->text = TextFormatter::PrettyPrint(value, engine().device().decimalSeparator);
    // Set each time because the maximum-level look clears the sprite.
    price->leadingSprite = "coin";
  }
  if (Text* level = At(powerUpValueText, index)) level->text = LevelText(index);
}

// More than a repaint: each call with index 0 also reaches GameController::BigBang, so do not call
// it merely to refresh the row.
void UIController::MaxDesactivePowerUpBuyButton(int index) {
  if (Text* price = At(powerUpBuyButtonText, index)) {
    price->text = "MAX LVL";
    price->leadingSprite.clear();
  }
  if (Text* level = At(powerUpValueText, index)) level->text = LevelText(index);
  if (Button* b = At(powerUpBuyButton, index)) {
    b->interactable = false;
    const Color red{1.f, 0.f, 0.f, 1.f};
    if (Graphic* g = b->targetGraphic.get()) g->color = red;
    // The button re-tints its graphic every frame: keep the red through that.
    b->normalColor = red;
    // The button was just made non-interactable, so the disabled colour has to be red as well as
    // the normal one.
    b->disabledColor = red;
  }
  // Comes last, after the row has its final look.
  if (index == 0) {
    if (GameController* game = GameController::instance.get()) game->BigBang();
  }
}

void UIController::UpdateProgressBars() {
  for (const Ref<PowerupButton>& row : powerupButtons) {
    if (row) row->UpdateProgressBar();
  }
}

void UIController::ShowBonusCash(int64_t value) {
  // Text and animator are tested separately, so either works without the other. A value of 2500
  // with "." gives "+2.5K$", written before the animation is triggered.
  if (bonusMoneyText) {
    bonusMoneyText->text =
        "+" + TextFormatter::PrettyPrint(value, engine().device().decimalSeparator) + "$";
  }
  if (bonusMoneyTextAnimator) bonusMoneyTextAnimator->SetTrigger("Show");
}

}  // namespace eh
