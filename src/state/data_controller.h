// DataController: the one place that knows the text of the most used saved keys
// (money, upgrade levels, progress counters, tutorial phase). Reads and writes
// the preference store only; none of its operations flushes. The store itself is
// flushed here when the application pauses or quits, so writes made before then
// reach storage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene.h"

namespace eh {

class DataController : public Component {
 public:
  static inline Ref<DataController> instance;

  // Writes `phase` under "tutorialPhase".
  void SaveTutorialPhase(int phase);
  // Writes the decimal text of `playerCoins` under "playerCoins".
  void SavePlayerCoins(int64_t playerCoins);
  // Writes `powerUpLevel` under GetPowerUpSlot(powerUpIndex).
  void SavePowerUpLevel(int powerUpIndex, int powerUpLevel);
  // "powerUpLevel_" followed by `index` in decimal.
  std::string GetPowerUpSlot(int index);
  // Writes GameController.instance.powerupProgressValues[0..2] under
  // "powerupProgressValues_0" .. "_2", in that order.
  void SaveProgressBarLevels();
  // "tutorialPhase", 0 when missing.
  int GetTutorialPhase();
  // "playerCoins" parsed as a decimal 64-bit integer; 0 when missing. A damaged
  // text (not a whole decimal 64-bit number) also reads as 0, with a warning.
  int64_t GetPlayerCoins();
  // GetPowerUpSlot(index), 0 when missing.
  int GetPowerUpLevel(int index);

  // Strict decimal 64-bit parse: optional leading '-', at least one digit, nothing
  // else, within range. Empty when the text is not such a number.
  static std::optional<int64_t> ParseCoins(std::string_view text);

  void OnCreate() override;
  void OnPause(bool paused) override;
  void OnQuit() override;
};

}  // namespace eh
