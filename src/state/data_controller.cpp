#include "state/data_controller.h"

#include <charconv>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/singleton.h"
#include "state/game_controller.h"
#include "state/save_keys.h"

namespace eh {

void DataController::OnCreate() { ClaimSingleton(this); }

void DataController::SaveTutorialPhase(int phase) { save_keys::TutorialPhase().WriteInt(prefs(), phase); }

void DataController::SavePlayerCoins(int64_t playerCoins) {
  save_keys::PlayerCoins().WriteText(prefs(), std::to_string(playerCoins));
}

void DataController::SavePowerUpLevel(int powerUpIndex, int powerUpLevel) {
  save_keys::PowerUpLevel(powerUpIndex).WriteInt(prefs(), powerUpLevel);
}

std::string DataController::GetPowerUpSlot(int index) {
  return save_keys::PowerUpLevel(index).name();
}

void DataController::SaveProgressBarLevels() {
  GameController* game = GameController::instance.get();
  if (!game) return;
  for (int i = 0; i < save_keys::kUpgradeCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    const int value = at < game->powerupProgressValues.size() ? game->powerupProgressValues[at] : 0;
    save_keys::PowerupProgressValue(i).WriteInt(prefs(), value);
  }
}

int DataController::GetTutorialPhase() { return save_keys::TutorialPhase().ReadInt(prefs()); }

int64_t DataController::GetPlayerCoins() {
  const SaveKey& key = save_keys::PlayerCoins();
  const std::string text = key.ReadText(prefs());
  if (auto coins = ParseCoins(text)) return *coins;
  // A damaged store: carry on as if no money had been saved.
  log().Warning(key.name() + " is not a whole number (\"" + text + "\"); reading it as 0");
  return 0;
}

int DataController::GetPowerUpLevel(int index) { return save_keys::PowerUpLevel(index).ReadInt(prefs()); }

std::optional<int64_t> DataController::ParseCoins(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars accepts a leading '-' but no '+' or spaces, which is the stored form.
  if (*first == '-' && text.size() == 1) return std::nullopt;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value, 10);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

// Runs after the other components' pause and quit handlers when this component
// comes last in the execution order; the engine flushes again after OnQuit.
void DataController::OnPause(bool /*paused*/) {
  if (instance.get() == this) prefs().Save();
}

void DataController::OnQuit() {
  if (instance.get() == this) prefs().Save();
}

}  // namespace eh
