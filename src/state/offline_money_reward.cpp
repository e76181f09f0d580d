/*
 * Pays for time away by comparing the stored last played date with the clock. OnCreate and a pause
 * hand the stored text to LaunchReward, which lets one routine wait at a time; a frame later the
 * routine parses both ends, caps the minutes, scales them through RewardFor and pays the player
 * controller. It then rewrites the date and flushes the store before it opens the reward screen.
 */
#include "state/offline_money_reward.h"

#include "blackhole/player_controller.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "state/game_controller.h"
#include "state/offline_reward_screen.h"
#include "state/save_keys.h"

namespace eh {

int64_t OfflineMoneyReward::RewardFor(float maxReward, int minutes, int sizeLevel,
                                      float priceIncreaseFactor) {
  // With the factor 1.8, levels 0 and 1 both multiply by 1, since 1.8 truncates to 1; level 2
  // gives 3 (from 3.24). Half a day, 720 minutes at 150, is 75, so level 2 pays 225.
  const int64_t multiplier =
      sizeLevel <= 0 ? 1 : GameController::PriceFactor(priceIncreaseFactor, sizeLevel);
  const float base = maxReward * static_cast<float>(minutes) / 1440.f;
  // A 64-bit product that wraps like the money does, identical on every build.
  return static_cast<int64_t>(static_cast<uint64_t>(FloatToInt64(base)) * static_cast<uint64_t>(multiplier));
}

void OfflineMoneyReward::OnCreate() {
  const SaveKey& lastPlayed = save_keys::LastPlayedDate();
  const std::string date = lastPlayed.ReadText(prefs());
  // The value of a missing key means that no date is known.
  if (date != lastPlayed.textDefault()) {
    LaunchReward(date);
  } else {
    log().Info("No rewards for this player today");
  }
}

void OfflineMoneyReward::OnPause(bool paused) {
  if (paused) {
    const SaveKey& lastPlayed = save_keys::LastPlayedDate();
    if (lastPlayed.IsIn(prefs())) LaunchReward(lastPlayed.ReadText(prefs()));
    return;
  }
  StoreNow();
  prefs().Save();
  log().Info("Paused");
}

void OfflineMoneyReward::OnQuit() {
  StoreNow();
  prefs().Save();
  log().Info("Quit");
}

void OfflineMoneyReward::StoreNow() {
  save_keys::LastPlayedDate().WriteText(prefs(), FormatDateTime(engine().clock().Now(), kDatePattern));
}

void OfflineMoneyReward::LaunchReward(const std::string& date) {
  if (rewardPending_) return;
  rewardPending_ = true;
  StartRoutine(CalculateOfflinePoints(date));
}

// The date is a copy because the routine outlives the call that started it, and StoreNow may
// rewrite the stored one during the wait.
Routine OfflineMoneyReward::CalculateOfflinePoints(std::string date) {
  co_await NextFrame{};
  rewardPending_ = false;

  // Now goes through the stored form too, so that both ends drop their seconds.
  LocalDateTime now;
  LocalDateTime then;
  const std::string nowText = FormatDateTime(engine().clock().Now(), kDatePattern);
  if (!ParseDateTimeExact(nowText, kDatePattern, &now)) co_return;
  if (!ParseDateTimeExact(date, kDatePattern, &then)) {
    log().Warning(save_keys::LastPlayedDate().name() + " \"" + date + "\" is not a date; no offline reward");
    co_return;
  }

  const double seconds = static_cast<double>(ToUnixSeconds(now) - ToUnixSeconds(then));
  int minutes = FloatToInt32(seconds / 60.0);
  // A clock set back gives negative minutes, which become 0; three days away count as 1440.
  minutes = ClampInt(minutes, 0, kMaxMinutes);

  int sizeLevel = 0;
  float factor = 1.8f;
  if (GameController* game = GameController::instance.get()) {
    if (!game->powerUpLevel.empty()) sizeLevel = game->powerUpLevel[0];
    factor = game->priceIncreaseFactor;
  }
  const int64_t reward = RewardFor(defaultMaxOfflineReward, minutes, sizeLevel, factor);

  log().Info("rewarding player with " + std::to_string(reward) + " coins for spending " +
             std::to_string(minutes) + " hours away");
  if (PlayerController* player = PlayerController::instance.get()) player->UpdatePlayerPoints(reward);
  // Moving the date up to now keeps the minutes just paid from being paid again at the next
  // launch.
  StoreNow();
  prefs().Save();

  if (OfflineRewardScreen* screen = OfflineRewardScreen::instance.get()) {
    if (reward >= 1) {
      screen->ShowOfflineReward(reward);
    } else if (reward == 0 && minutes > 0) {
      screen->ShowOfflineReward(1);
    }
  }
}

}  // namespace eh
