/*
 * Runs the offline reward in a headless main scene and checks what an absence pays, shows, logs
 * and stores. Most tests fill a MemoryStore first, then construct Start, which brings the scene up
 * with the reward and its screen added, and finally read the player's points, the message and the
 * store. Later tests drive pause, resume and quit through the engine while moving the platform
 * clock by hand. The last one calls the reward formula directly, without a scene, to fix its
 * rounding and overflow.
 */
#include "state/offline_money_reward.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/device.h"
#include "state/offline_reward_screen.h"
#include "support/state_fixture.h"

namespace eh {
namespace {

using statetest::Start;
using statetest::WorldSetup;

const LocalDateTime kNow{2025, 1, 1, 12, 0, 0};  // the headless clock's start

// Gives the stored form of a moment relative to kNow. The format ends at minutes, and a negative
// argument yields a date in the future: -90 gives 13:30 on the same day.
std::string MinutesBefore(int64_t minutes) {
  return FormatDateTime(AddSeconds(kNow, -minutes * 60), "yyyy/MM/dd HH:mm");
}

struct Screen {
  Ref<OfflineRewardScreen> screen;
  Ref<Text> text;
  Ref<Canvas> canvas;
};

// The main scene with the offline reward and its screen.
WorldSetup WithOfflineReward(Screen& out) {
  WorldSetup setup;
  // The callback keeps a reference to `out` and fills it while the scene is built, so the Screen
  // must outlive the Start. The tests declare it first for that reason.
  setup.extra = [&out](Scene& s) {
    Object* canvasObj = s.CreateObject("OfflineScreen");
    out.canvas = canvasObj->AddComponent<Canvas>();
    // Starts hidden, so an enabled canvas later proves that a reward opened it.
    out.canvas->SetEnabled(false);
    out.text = s.CreateObject("Message", &canvasObj->transform())->AddComponent<Text>();
    // The placeholder stands here twice, so replacing just the first one would fail the text
    // checks.
    out.text->text = "You earned <REWARD> while away! <REWARD>";
    auto* screen = canvasObj->AddComponent<OfflineRewardScreen>();
    screen->text = out.text;
    screen->canvas = out.canvas;
    out.screen = screen;
    s.CreateObject("OfflineReward")->AddComponent<OfflineMoneyReward>();
  };
  return setup;
}

// Unscaled pay is 150 * minutes / 1440, so 480 minutes give 50. Level 4 multiplies that by 10
// (1.8^4 = 10.49, cut down) and level 2 by 3. Time away is capped at 1440 minutes, which is why 30
// hours at level 2 pay 150 * 3 = 450. Five minutes pay 0 yet the screen says 1, while zero minutes
// or a future date leave the screen hidden.
TEST(OfflineMoneyRewardTest, RewardForMinutesAndSizeLevel) {
  struct Case {
    int64_t minutesAway;  // stored date this long before now (negative: in the future)
    int sizeLevel;        // -1: new game
    int64_t paid;
    const char* shown;    // nullptr: screen stays hidden
    int minutesLogged;
  };
  const Case cases[] = {
      {480, -1, 50, "50", 480},      {480, 4, 500, "500", 480},
      {1440, 0, 150, "150", 1440},   {30 * 60, 2, 450, "450", 1440},
      {5, -1, 0, "1", 5},            {0, -1, 0, nullptr, 0},
      {-90, -1, 0, nullptr, 0},      {100000000, 0, 150, "150", 1440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutesAway);
    MemoryStore store;
    store.SetString("LastPlayedDate", MinutesBefore(c.minutesAway));
    // With -1 neither key is written, so the game starts from its defaults instead of from a
    // stored level 0.
    if (c.sizeLevel >= 0) {
      store.SetInt("tutorialPhase", 2);
      store.SetInt("powerUpLevel_0", c.sizeLevel);
    }
    Screen screen;
    Start start(store, WithOfflineReward(screen));
    auto& w = start.world;
    EXPECT_EQ(w.player->playerPoints, c.paid);
    EXPECT_EQ(store.GetString("playerCoins", ""), std::to_string(c.paid));
    EXPECT_TRUE(start.platform().log().Contains("rewarding player with " + std::to_string(c.paid) +
                                                " coins for spending " +
                                                std::to_string(c.minutesLogged) + " hours away"));
    // Paying moves the stored date up to now, even from a future date, so the same absence is not
    // paid twice. The store must also be flushed by then.
    EXPECT_EQ(store.GetString("LastPlayedDate", ""), MinutesBefore(0));
    EXPECT_FALSE(store.dirty());
    if (c.shown) {
      EXPECT_TRUE(screen.canvas->enabled());
      EXPECT_EQ(screen.text->text,
                std::string("You earned ") + c.shown + " while away! " + c.shown);
    } else {
      EXPECT_FALSE(screen.canvas->enabled());
    }
  }
}

TEST(OfflineMoneyRewardTest, ZeroRewardStillPopsTheCounter) {
  MemoryStore store;
  store.SetString("LastPlayedDate", MinutesBefore(0));
  Screen screen;
  // The reward path still runs for zero minutes: the counter pops although the amount is 0, unlike
  // a start without a stored date, where lerpTime stays below 1.
  Start start(store, WithOfflineReward(screen));
  // The routine pays after the first frame's callbacks, so the pop of the start-up
  // money has already decayed a little and the payment pops again to full height.
  EXPECT_FLOAT_EQ(start.world.money->lerpTime, 1.f);
  EXPECT_TRUE(start.platform().log().Contains("rewarding player with 0 coins for spending 0 hours away"));
}

TEST(OfflineMoneyRewardTest, UnreadableDateGivesNoReward) {
  // Each readable-looking string breaks yyyy/MM/dd HH:mm in one way: dashes as separators, month
  // 13, trailing seconds, a one-digit month and day, or year 0.
  const char* dates[] = {"garbage", "", "2024-03-07 18:05", "2024/13/07 18:05", "2024/03/07 18:05:00",
                         "2024/3/7 18:05", "0000/03/07 18:05"};
  for (const char* date : dates) {
    SCOPED_TRACE(date);
    MemoryStore store;
    store.SetString("LastPlayedDate", date);
    Screen screen;
    Start start(store, WithOfflineReward(screen));
    // Extra frames give a late payment the chance to show up before the checks.
    start.platform().Step(2);
    EXPECT_EQ(start.world.player->playerPoints, 0);
    EXPECT_FALSE(screen.canvas->enabled());
    // That message belongs to a store without any date. A date that is present but unreadable
    // takes another path and stays in the store as it was.
    EXPECT_FALSE(start.platform().log().Contains("No rewards for this player today"));
    EXPECT_EQ(store.GetString("LastPlayedDate", ""), date);
  }
}

TEST(OfflineMoneyRewardTest, FirstStartHasNoReward) {
  MemoryStore store;
  Screen screen;
  Start start(store, WithOfflineReward(screen));
  EXPECT_TRUE(start.platform().log().Contains("No rewards for this player today"));
  // Starting up does not create the key; pausing or quitting does, as the tests below show.
  EXPECT_FALSE(store.HasKey("LastPlayedDate"));
  EXPECT_LT(start.world.money->lerpTime, 1.f);
}

TEST(OfflineMoneyRewardTest, TimeInTheBackgroundIsPaidAfterResume) {
  MemoryStore store;
  Screen screen;
  Start start(store, WithOfflineReward(screen));
  auto& p = start.platform();
  Engine& e = start.engine();
  // A pause with no date known pays nothing.
  e.Pause(true);
  e.Pause(false);
  EXPECT_TRUE(p.log().Contains("Paused"));
  // The pause itself stored the current minute, which makes it the starting point for the next
  // absence.
  EXPECT_EQ(store.GetString("LastPlayedDate", ""), MinutesBefore(0));
  p.Step(2);
  EXPECT_EQ(start.world.player->playerPoints, 0);

  // Eight hours in the background.
  e.Pause(true);
  // 480 minutes at the starting level: 150 * 480 / 1440 = 50.
  p.clock().AdvanceSeconds(480 * 60);
  e.Pause(false);
  EXPECT_EQ(start.world.player->playerPoints, 0);  // paid only when frames run again
  p.Step(1);
  EXPECT_EQ(start.world.player->playerPoints, 50);
  EXPECT_EQ(screen.text->text, "You earned 50 while away! 50");

  // A second reward in the same scene life shows its own amount.
  e.Pause(true);
  p.clock().AdvanceSeconds(1440 * 60);
  e.Pause(false);
  p.Step(1);
  // The full day adds 150 to the 50 already paid.
  EXPECT_EQ(start.world.player->playerPoints, 200);
  // The message has to be built from the original wording each time. Replacing inside the text
  // already shown would find no placeholder left and keep saying 50.
  EXPECT_EQ(screen.text->text, "You earned 150 while away! 150");
  EXPECT_TRUE(screen.canvas->enabled());
}

TEST(OfflineMoneyRewardTest, QuitStoresTheDateAndFlushes) {
  MemoryStore store;
  Screen screen;
  Start start(store, WithOfflineReward(screen));
  start.platform().clock().AdvanceSeconds(125);
  start.engine().Quit();
  EXPECT_TRUE(start.platform().log().Contains("Quit"));
  // 125 seconds after 12:00:00 is 12:02:05, and the seconds are dropped.
  EXPECT_EQ(store.GetString("LastPlayedDate", ""), "2025/01/01 12:02");
  EXPECT_FALSE(store.dirty());
}

TEST(OfflineMoneyRewardTest, RewardUsesSinglePrecisionAndAWrapping64BitProduct) {
  struct Case {
    float maxReward;
    int minutes;
    int level;
    int64_t reward;
  };
  // Wrapping is modulo 2^64. An even factor f times 2^63 - 1 leaves -f, hence -1548138368 at level
  // 36. An odd factor leaves 2^63 - f, hence 9223372034707292161 at level 40, where the factor
  // itself stops at 2147483647.
  constexpr int64_t kMax = INT64_MAX;
  // 150 * 5 / 1440 = 0.52 -> 0; 150 * 10 / 1440 = 1.04 -> 1; level 36 multiplies by F(36).
  // A base of 1e30 saturates to the largest 64-bit value; the product then wraps.
  const Case cases[] = {{150.f, 5, 0, 0},
                        {150.f, 10, 0, 1},
                        {150.f, 480, 0, 50},
                        {150.f, 480, 4, 500},
                        {150.f, 1440, 36, 150LL * 1548138368},
                        {150.f, 1440, 40, 150LL * 2147483647},
                        {1e30f, 1440, 0, kMax},
                        {1e30f, 1440, 2, kMax - 2},  // 3 x (2^63 - 1) wraps to 2^63 - 3
                        {1e30f, 1440, 36, -1548138368},
                        {1e30f, 1440, 40, 9223372034707292161LL}};
  for (const Case& c : cases) {
    EXPECT_EQ(OfflineMoneyReward::RewardFor(c.maxReward, c.minutes, c.level, 1.8f), c.reward)
        << c.maxReward << ", " << c.minutes << " min, level " << c.level;
  }
}

}  // namespace
}  // namespace eh
