/*
 * Runs the upgrade economy along with the game's start, pause, tutorial steps and restart. The
 * first frame loads levels, progress counters and prestige from the store and derives the prices
 * from the levels, since prices themselves are not stored. Later frames compare the player's
 * points with those prices to switch the buy buttons, and a purchase spends the points, raises the
 * level, reprices and advances a progress counter. The tables run in parallel by upgrade index,
 * and the size of powerUpMoneyValues decides how many upgrades there are.
 */
#include "state/game_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bigbang/big_bang_controller.h"
#include "blackhole/player_controller.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/prefs.h"
#include "platform/singleton.h"
#include "stages/object_spawn_manager.h"
#include "state/data_controller.h"
#include "state/save_keys.h"
#include "ui/options.h"
#include "ui/powerup_button.h"
#include "ui/tutorial_controller.h"
#include "ui/ui_controller.h"

namespace eh {

namespace {

// Element i of a scene table, or `fallback` when the table is too short.
int ValueAt(const std::vector<int>& v, size_t i, int fallback = 0) {
  return i < v.size() ? v[i] : fallback;
}

// Only grows the table: new entries are 0 and existing ones keep their values.
void EnsureSize(std::vector<int>& v, size_t n) {
  if (v.size() < n) v.resize(n, 0);
}

// The first-frame discount on an upgrade that has never been bought.
constexpr int kFirstPurchaseDiscount = 25;

}  // namespace

int GameController::PriceFactor(float factor, int level) {
  return FloatToInt32(PowFloat(factor, level));
}

// The power becomes an integer before the multiplication, so a price is a whole multiple of its
// base: base 100 with factor 2 at level 3 costs 8 * 100 = 800. An index outside the base table
// gives a price of 0.
int GameController::PriceAt(int index, int level) const {
  const int base = ValueAt(defaultPowerUpMoneyValues, static_cast<size_t>(index));
  return MulWrap32(base, PriceFactor(priceIncreaseFactor, level));
}

void GameController::OnCreate() { ClaimSingleton(this); }

void GameController::OnFirstFrame() {
  PreferenceStore& store = prefs();
  UIController* ui = ReferenceOrInstance(uiController);
  TutorialController* tutorial = ReferenceOrInstance(tutorialController);

  prestigeLevel = save_keys::PrestigeLevel().ReadInt(store);

  const SaveKey& phase = save_keys::TutorialPhase();
  // The missing key marks a first run, not a phase of 0. Storing 0 here means the next start finds
  // the key and does not open the first tutorial again.
  if (!phase.IsIn(store)) {
    if (DataController::instance) {
      DataController::instance->SaveTutorialPhase(0);
    } else {
      phase.WriteInt(store, 0);
    }
    tutorialIsOn = true;
    if (tutorial) tutorial->FirstTutorialFunction();
  } else if (phase.ReadInt(store) != 0) {
    if (tutorial) tutorial->ResumeTutorialScreen();
  }

  const size_t upgrades = powerUpMoneyValues.size();
  EnsureSize(powerUpLevel, upgrades);
  for (size_t i = 0; i < upgrades; ++i) {
    const int index = static_cast<int>(i);
    // A new game is known by the missing size level; index 0's turn stores it,
    // so the later upgrades read their (missing) levels as 0.
    if (save_keys::PowerUpLevel(0).IsIn(store)) {
      powerUpLevel[i] = save_keys::PowerUpLevel(index).ReadInt(store);
      powerUpMoneyValues[i] = PriceAt(index, powerUpLevel[i]);
      // At level 0 the factor is 1, so a base of 100 is offered at 75. BuyPowerUp reprices after
      // raising the level and applies no discount.
      if (powerUpLevel[i] == 0) powerUpMoneyValues[i] -= kFirstPurchaseDiscount;
      if (!ui) continue;
      if (powerUpLevel[i] < ValueAt(maxPowerUpLevel, i)) {
        ui->UpdatePowerUpTexts(index);
      } else {
        ui->MaxDesactivePowerUpBuyButton(index);
      }
    } else {
      powerUpMoneyValues[i] = PriceAt(index, powerUpLevel[i]);
      if (powerUpLevel[i] == 0) powerUpMoneyValues[i] -= kFirstPurchaseDiscount;
      if (ui) ui->UpdatePowerUpTexts(index);
      save_keys::PowerUpLevel(index).WriteInt(store, 0);
    }
  }

  const SaveKey cashLevel = save_keys::PowerUpLevel(2);
  // Level 3 gives 300; without a stored level the multiplier keeps the value it already had.
  if (cashLevel.IsIn(store)) bonusMultiplier = MulWrap32(cashLevel.ReadInt(store), 100);

  EnsureSize(powerupProgressValues, save_keys::kUpgradeCount);
  for (int p = 0; p < save_keys::kUpgradeCount; ++p) {
    powerupProgressValues[static_cast<size_t>(p)] = save_keys::PowerupProgressValue(p).ReadInt(store);
  }

  if (ui) ui->UpdateProgressBars();
  gameIsRunning = true;
}

void GameController::OnFrame() {
  PlayerController* player = ReferenceOrInstance(playerController);
  UIController* ui = ReferenceOrInstance(uiController);
  if (!player || !ui) return;
  const size_t upgrades = powerUpMoneyValues.size();
  for (size_t i = 0; i < upgrades; ++i) {
    // Upgrades at their maximum are left alone, so the state set by MaxDesactivePowerUpBuyButton
    // is not overwritten every frame. An upgrade with no entry in maxPowerUpLevel has a maximum of
    // 0 and is skipped too.
    if (ValueAt(powerUpLevel, i) >= ValueAt(maxPowerUpLevel, i)) continue;
    if (player->playerPoints >= static_cast<int64_t>(powerUpMoneyValues[i])) {
      ui->ActivePowerUpBuyButton(static_cast<int>(i));
    } else {
      ui->DesactivePowerUpBuyButton(static_cast<int>(i));
    }
  }
}

void GameController::DestroyObstacle(int points) {
  PlayerController* player = ReferenceOrInstance(playerController);
  if (player) player->UpdatePlayerPoints(static_cast<int64_t>(points));
}

void GameController::BuyPowerUp(int index) {
  // Purchases are ignored until DefeatedBossRoutine clears the flag, so buying cannot raise the
  // size level, from which UpdateStage takes curStage, in the middle of a fight.
  if (ObjectSpawnManager::instance && ObjectSpawnManager::instance->isOnBossFight) return;
  if (index < 0 || static_cast<size_t>(index) >= powerUpMoneyValues.size()) return;
  PlayerController* player = ReferenceOrInstance(playerController);
  if (!player) return;
  const size_t i = static_cast<size_t>(index);
  // Copied before the entry is repriced below, so the player pays the price that was on offer.
  // Having exactly that many points is enough.
  const int price = powerUpMoneyValues[i];

  log().Info("index:" + std::to_string(index));
  log().Info("value:" + std::to_string(price));
  log().Info("points:" + std::to_string(player->playerPoints));
  if (player->playerPoints < static_cast<int64_t>(price)) {
    log().Info("you dont have money for this power up");
    engine().audio().Play("refuse");
    return;
  }
  Options::Vibrate(engine(), 20);
  log().Info("buy power up " + std::to_string(index));

  player->UpdatePlayerPoints(-static_cast<int64_t>(price));
  EnsureSize(powerUpLevel, i + 1);
  powerUpLevel[i] = IncrementSaturated(powerUpLevel[i]);
  powerUpMoneyValues[i] = PriceAt(index, powerUpLevel[i]);
  // SpawnBoss reads the size level from the store rather than from powerUpLevel, so the new level
  // has to be written before anything that may bring a boss.
  save_keys::PowerUpLevel(index).WriteInt(prefs(), powerUpLevel[i]);
  player->UpdatePlayerPowerUps(index);
  IncreaseProgressValue(index);

  UIController* ui = ReferenceOrInstance(uiController);
  if (!ui) return;
  const bool maxed = powerUpLevel[i] == ValueAt(maxPowerUpLevel, i);
  engine().audio().Play(maxed ? "maxlevel" : "purchase");
  if (maxed) {
    ui->MaxDesactivePowerUpBuyButton(index);
  } else {
    ui->UpdatePowerUpTexts(index);
  }
}

void GameController::IncreaseProgressValue(int index) {
  if (index < 0) return;
  const size_t i = static_cast<size_t>(index);
  EnsureSize(powerupProgressValues, std::max<size_t>(3, i + 1));
  powerupProgressValues[i] = IncrementSaturated(powerupProgressValues[i]);

  UIController* ui = InstanceOrReference(uiController);
  PowerupButton* button = nullptr;
  if (ui && i < ui->powerupButtons.size()) button = ui->powerupButtons[i].get();
  // The counter runs 1, 2, 3, 4 over four purchases; the fifth sets it back to 0 and plays the
  // fill animation instead of a plain bar update.
  if (powerupProgressValues[i] < 5) {
    if (button) button->UpdateProgressBar();
  } else {
    powerupProgressValues[i] = 0;
    if (button) button->RunFillAnimation();
  }
  // Saving after the reset means the store receives 0, not 5, when a bar has just filled.
  if (DataController::instance) DataController::instance->SaveProgressBarLevels();
}

void GameController::PauseFunction() {
  UIController* ui = ReferenceOrInstance(uiController);
  const bool wasPaused = paused;
  // The flag flips even when there is no UI controller; only the screen change depends on one.
  paused = !paused;
  if (!ui) return;
  if (!wasPaused) {
    ui->ShowPowerUpScreen();
  } else {
    ui->HidePowerUpScreen();
  }
}

void GameController::ManipulateTutorial() {
  TutorialController* tutorial = ReferenceOrInstance(tutorialController);
  tutorialIsOn = false;
  if (tutorial) tutorial->ResumeTutorialScreen();
  if (DataController* data = DataController::instance.get()) {
    // Counts on from the stored phase, with a missing one read as 0, so the first call stores 1
    // and the next start takes the resume branch in OnFirstFrame.
    data->SaveTutorialPhase(IncrementSaturated(data->GetTutorialPhase()));
  }
}

void GameController::SecondPhaseTutorial() {
  TutorialController* tutorial = ReferenceOrInstance(tutorialController);
  tutorialIsOn = true;
  if (tutorial) tutorial->SecondTutorialFunction();
}

void GameController::BigBang() { StartRoutine(BigBangRoutine()); }

Routine GameController::BigBangRoutine() {
  // A counter: a save at the largest value stays there rather than wrapping negative.
  prestigeLevel = IncrementSaturated(prestigeLevel);
  save_keys::PrestigeLevel().WriteInt(prefs(), prestigeLevel);
  // Flushed before the wait, so quitting during the show does not lose the new prestige level.
  prefs().Save();
  engine().audio().Play("bigbang.rumble");
  if (BigBangController* show = BigBangController::instance.get()) {
    // The show runs as a routine of its own component, so the six seconds below pass alongside it
    // and the reload does not wait for it to finish.
    show->StartRoutine(show->BangRoutine());
  }
  co_await WaitSeconds{6.f};
  engine().LoadScene("BigBangReload");
}

}  // namespace eh
