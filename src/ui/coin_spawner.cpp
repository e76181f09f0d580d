/*
 * Runs the bonus of an upgrade button as one timed routine: coins are created at the button, wait,
 * leave one at a time, and the bonus text follows. Amounts come from the price the GameController
 * lists when it is read, so the coins are valued at the start and the text at the end.
 */
#include "ui/coin_spawner.h"

#include <vector>

#include "platform/singleton.h"
#include "state/game_controller.h"
#include "ui/powerup_button.h"
#include "ui/ui_coin.h"
#include "ui/ui_controller.h"

namespace eh {

namespace {

// The price of upgrade `index` as it stands now (0 when unknown).
int CurrentPrice(int index) {
  GameController* game = GameController::instance.get();
  if (!game || index < 0 || static_cast<size_t>(index) >= game->powerUpMoneyValues.size()) return 0;
  return game->powerUpMoneyValues[static_cast<size_t>(index)];
}

}  // namespace

int64_t CoinSpawner::CoinValue(int price) {
  // A price of 250 gives 12.5, truncated to 12 per coin, while BonusValue gives 125.
  return FloatToInt64(static_cast<float>(price) * 0.5f / 10.f);
}

int64_t CoinSpawner::BonusValue(int price) { return FloatToInt64(static_cast<float>(price) * 0.5f); }

void CoinSpawner::OnCreate() { ClaimSingleton(this); }

void CoinSpawner::SpawnCoinsFromUpgradeButton(int buttonIndex) {
  StartRoutine(SpawnCoinsFromUpgradeButtonRoutine(buttonIndex));
}

Routine CoinSpawner::SpawnCoinsFromUpgradeButtonRoutine(int buttonIndex) {
  // Held as references and checked again before use, because a coin may be gone by the time the
  // waits are over.
  std::vector<Ref<UICoin>> coins;
  if (coinPrefab) {
    // Stays at the interface origin when the button can't be found.
    Vec2 from(0.f);
    if (UIController* ui = UIController::instance.get()) {
      if (buttonIndex >= 0 && static_cast<size_t>(buttonIndex) < ui->powerupButtons.size()) {
        if (PowerupButton* button = ui->powerupButtons[static_cast<size_t>(buttonIndex)].get()) {
          from = UICoin::InterfacePosition(button->object());
        }
      }
    }
    for (int i = 0; i < kCoinCount; ++i) {
      Object* obj = scene().Instantiate(*coinPrefab, &transform());
      UICoin* coin = obj ? obj->GetComponent<UICoin>() : nullptr;
      if (!coin) continue;
      coin->value = CoinValue(CurrentPrice(buttonIndex));
      UICoin::SetInterfacePosition(*obj, from);
      coins.emplace_back(coin);
    }
  }

  co_await WaitSeconds{0.6f};
  co_await WaitSeconds{0.1f};
  for (size_t i = 0; i < coins.size(); ++i) {
    if (UICoin* coin = coins[i].get()) coin->GoToUI();
    // A tenth of a second between coins, a full second after the last. Ten coins put the text 2.6
    // s after the start; with none it comes after 0.7 s.
    co_await WaitSeconds{i + 1 < coins.size() ? 0.1f : 1.f};
  }
  if (UIController* ui = UIController::instance.get()) {
    ui->ShowBonusCash(BonusValue(CurrentPrice(buttonIndex)));
  }
}

}  // namespace eh
