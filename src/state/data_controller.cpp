#include "state/data_controller.h"

#include <charconv>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "state/game_controller.h"
#include "ui/text_formatter.h"

namespace eh {

namespace {
constexpr const char* kProgressKeys[3] = {"powerupProgressValues_0", "powerupProgressValues_1",
                                          "powerupProgressValues_2"};
}  // namespace

void DataController::OnCreate() {
  if (instance && instance.get() != this) {
    scene().Destroy(&object());
    return;
  }
  instance = this;
  TextFormatter::SetDecimalSeparator(engine().device().decimalSeparator);
}

void DataController::SaveTutorialPhase(int phase) { prefs().SetInt("tutorialPhase", phase); }

void DataController::SavePlayerCoins(int64_t playerCoins) {
  prefs().SetString("playerCoins", std::to_string(playerCoins));
}

void DataController::SavePowerUpLevel(int powerUpIndex, int powerUpLevel) {
  prefs().SetInt(GetPowerUpSlot(powerUpIndex), powerUpLevel);
}

std::string DataController::GetPowerUpSlot(int index) {
  return "powerUpLevel_" + std::to_string(index);
}

void DataController::SaveProgressBarLevels() {
  GameController* game = GameController::instance.get();
  if (!game) return;
  for (size_t i = 0; i < 3; ++i) {
    const int value = i < game->powerupProgressValues.size() ? game->powerupProgressValues[i] : 0;
    prefs().SetInt(kProgressKeys[i], value);
  }
}

int DataController::GetTutorialPhase() { return prefs().GetInt("tutorialPhase", 0); }

int64_t DataController::GetPlayerCoins() {
  const std::string text = prefs().GetString("playerCoins", "0");
  if (auto coins = ParseCoins(text)) return *coins;
  // A damaged store: carry on as if no money had been saved.
  log().Warning("playerCoins is not a whole number (\"" + text + "\"); reading it as 0");
  return 0;
}

int DataController::GetPowerUpLevel(int index) { return prefs().GetInt(GetPowerUpSlot(index), 0); }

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
