// OfflineMoneyReward: pays the player for time away. Keeps the moment the
// player was last seen as the last played date ("yyyy/MM/dd HH:mm", local time)
// and, at start and after a stay in the background, turns the minutes since then
// (0 .. 1440) into money scaled by the size upgrade's price factor.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene.h"

namespace eh {

class OfflineMoneyReward : public Component {
 public:
  static constexpr const char* kDatePattern = "yyyy/MM/dd HH:mm";
  static constexpr int kMaxMinutes = 1440;

  float defaultMaxOfflineReward = 150.f;  // reward for a full day away at size level 0

  // Reward for `minutes` (already clamped) at size level `sizeLevel`:
  // trunc64(maxReward x minutes / 1440, in float) x price factor of the level,
  // a 64-bit product that wraps.
  static int64_t RewardFor(float maxReward, int minutes, int sizeLevel, float priceIncreaseFactor);

  // The reward routine for the stored date text `date`; launch it on this component.
  Routine CalculateOfflinePoints(std::string date);

  void OnCreate() override;
  void OnPause(bool paused) override;
  void OnQuit() override;

 private:
  void StoreNow();
  // Launches the reward routine unless one is still waiting for its frame: that
  // one reads the clock when it runs, so it already pays this absence too.
  void LaunchReward(const std::string& date);

  bool rewardPending_ = false;  // a reward routine has not yet passed its wait
};

}  // namespace eh
