// DataController: the game's operations on the most used saved values (money,
// upgrade levels, progress counters, tutorial phase), whose keys are in
// state/save_keys.h. Reads and writes the preference store only; none of its
// operations flushes. The store itself is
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

  // Writes `phase` as the tutorial phase.
  void SaveTutorialPhase(int phase);
  // Writes the decimal text of `playerCoins` as the money.
  void SavePlayerCoins(int64_t playerCoins);
  // Writes `powerUpLevel` under GetPowerUpSlot(powerUpIndex).
  void SavePowerUpLevel(int powerUpIndex, int powerUpLevel);
  // The name of upgrade `index`'s level key: the level prefix and `index` in decimal.
  std::string GetPowerUpSlot(int index);
  // Writes GameController.instance.powerupProgressValues[0..2] as the three
  // progress counters, in that order.
  void SaveProgressBarLevels();
  // The tutorial phase, 0 when missing.
  int GetTutorialPhase();
  // The money parsed as a decimal 64-bit integer; 0 when missing. A damaged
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
