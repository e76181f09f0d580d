#include "ui/powerup_button.h"

#include "platform/audio.h"
#include "platform/engine.h"
#include "state/game_controller.h"
#include "ui/coin_spawner.h"
#include "ui/tutorial_controller.h"

namespace eh {

void PowerupButton::OnCreate() { BindClick(); }

// A button the scene assigns after creation is bound here.
void PowerupButton::OnFirstFrame() { BindClick(); }

void PowerupButton::BindClick() {
  Button* b = button.get();
  if (!b || b == boundButton_.get()) return;
  Ref<PowerupButton> self(this);
  b->onClick.push_back([self] {
    if (PowerupButton* row = self.get()) row->AttemptBuyPowerup();
  });
  // A press on a button whose price is not covered (or that is at its last level).
  b->onRefusedClick.push_back([self] {
    PowerupButton* row = self.get();
    if (!row) return;
    row->engine().audio().Play("refuse");
    if (row->refusedAnimator) row->refusedAnimator->SetTrigger("Refused");
  });
  boundButton_ = b;
}

void PowerupButton::AttemptBuyPowerup() {
  if (animator) animator->SetTrigger("Pop");
  if (GameController* game = GameController::instance.get()) game->BuyPowerUp(id);
  // Refused or not, pressing the size upgrade ends the tutorial's upgrade step.
  if (id == 0) {
    if (TutorialController* tutorial = TutorialController::instance.get()) {
      tutorial->SecondTutorialUpgradeBuyed();
    }
  }
}

void PowerupButton::UpdateProgressBar() {
  const GameController* game = GameController::instance.get();
  if (!game || !progressBar) return;
  const auto& values = game->powerupProgressValues;
  if (id < 0 || static_cast<size_t>(id) >= values.size()) return;
  progressBar->fillAmount = static_cast<float>(values[static_cast<size_t>(id)]) / 5.f;
}

void PowerupButton::RunFillAnimation() {
  StartRoutine(FillAnimationRoutine());
  if (CoinSpawner* coins = CoinSpawner::instance.get()) {
    coins->StartRoutine(coins->SpawnCoinsFromUpgradeButtonRoutine(id));
  }
}

Routine PowerupButton::FillAnimationRoutine() {
  if (progressBar) progressBar->fillAmount = 1.f;
  if (animator) animator->SetTrigger("Upgraded");
  co_await WaitSeconds{1.f};
  if (progressBar) progressBar->fillAmount = 0.f;
}

}  // namespace eh
