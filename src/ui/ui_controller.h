// The upgrade panel's controller: prices, levels, maximum-level look, progress
// bars, the bonus cash text and the blocker shown during boss fights.
// Arrays are indexed by upgrade index (0 size, 1 damage, 2 cash).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class PowerupButton;

class UIController : public Component {
 public:
  static inline Ref<UIController> instance;

  Ref<Animator> powerUpAnimator;                // "OpenCanvas" / "CloseCanvas"
  std::vector<Ref<Button>> powerUpBuyButton;    // buy buttons
  std::vector<Ref<Text>> powerUpBuyButtonText;  // price or "MAX LVL"
  std::vector<Ref<Text>> powerUpValueText;      // "LVL " and the level
  std::vector<Ref<PowerupButton>> powerupButtons;  // rows; element i has id i
  Ref<Object> coinText;                 // flying coins head for it
  Ref<Object> bossBlockUI;              // shown over the panel during a boss fight
  Ref<Animator> bonusMoneyTextAnimator; // trigger "Show"
  Ref<Text> bonusMoneyText;

  void OnCreate() override;
  // Keeps the boss blocker in step with the boss-fight flag.
  void OnFrame() override;

  void ShowPowerUpScreen();
  void HidePowerUpScreen();
  void DesactivePowerUpBuyButton(int index);
  void ActivePowerUpBuyButton(int index);
  // Price through PrettyPrint and "LVL " + level, from GameController.
  void UpdatePowerUpTexts(int index);
  // "MAX LVL", red and non-interactable; the size upgrade then starts the Big Bang.
  void MaxDesactivePowerUpBuyButton(int index);
  void UpdateProgressBars();
  // "+" PrettyPrint(value) "$", then the text's "Show" animation.
  void ShowBonusCash(int64_t value);
};

}  // namespace eh
