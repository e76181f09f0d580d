/*
 * Checks how progress is written to and read from the key-value store: tutorial phase, coins,
 * upgrade levels and progress counters. Most tests use a small scene, save through the controller
 * and compare the raw store entries, so the key names and text formats are fixed here as well as
 * the values. The last tests look at the flushed text, which changes only when the store is saved.
 */
#include "state/data_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "backends/headless/headless.h"
#include "platform/prefs.h"
#include "state/game_controller.h"
#include "support/state_fixture.h"

namespace eh {
namespace {

// The smallest scene: the data controller alone (and a GameController for the
// progress counters).
struct DataScene {
  HeadlessPlatform p;
  Ref<DataController> data;
  Ref<GameController> game;
  // The scene builder captures this, so the object must stay at its address while the scene can
  // still be built.
  DataScene() {
    p.engine().RegisterScene("t", [this](Scene& s) {
      data = s.CreateObject("Data")->AddComponent<DataController>();
      game = s.CreateObject("Game")->AddComponent<GameController>();
    });
    p.engine().LoadScene("t");
  }
};

TEST(DataControllerTest, EmptyStoreReadsDefaults) {
  DataScene t;
  EXPECT_EQ(t.data->GetTutorialPhase(), 0);
  EXPECT_EQ(t.data->GetPlayerCoins(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.data->GetPowerUpLevel(i), 0);
  // Missing keys are normal for a new player and must not be reported like damaged ones.
  EXPECT_EQ(t.p.log().WarningCount(), 0u);
}

TEST(DataControllerTest, SlotKeys) {
  DataScene t;
  // These names are the save format: changing one would leave existing progress unread under the
  // old key.
  EXPECT_EQ(t.data->GetPowerUpSlot(0), "powerUpLevel_0");
  EXPECT_EQ(t.data->GetPowerUpSlot(2), "powerUpLevel_2");
  EXPECT_EQ(t.data->GetPowerUpSlot(10), "powerUpLevel_10");
  t.data->SavePowerUpLevel(1, 7);
  EXPECT_EQ(t.p.store().GetInt("powerUpLevel_1", 0), 7);
  EXPECT_EQ(t.data->GetPowerUpLevel(1), 7);
  t.data->SaveTutorialPhase(2);
  EXPECT_EQ(t.p.store().GetInt("tutorialPhase", 0), 2);
}

TEST(DataControllerTest, CoinsRoundTripAsPlainDecimalText) {
  DataScene t;
  // 1234567890123 does not fit in 32 bits, and the two limits show that the full 64-bit range
  // survives as text.
  const int64_t values[] = {0, -25, 1500, 1234567890123, std::numeric_limits<int64_t>::max(),
                            std::numeric_limits<int64_t>::min()};
  for (int64_t v : values) {
    t.data->SavePlayerCoins(v);
    EXPECT_EQ(t.p.store().GetString("playerCoins", ""), std::to_string(v));
    EXPECT_EQ(t.data->GetPlayerCoins(), v);
  }
  t.data->SavePlayerCoins(1500);
  EXPECT_EQ(t.p.store().GetString("playerCoins", ""), "1500");
}

TEST(DataControllerTest, DamagedCoinsReadAsZeroWithAWarning) {
  // Parsing is strict: no plus sign, spaces, separators, fractions or trailing letters. The two
  // long numbers lie one beyond the largest and smallest 64-bit values.
  const char* damaged[] = {"",    "abc", "12a", "+5",  " 5", "5 ", "1,500", "1.5",
                           "-",   "--1", "0x10", "9223372036854775808",
                           "-9223372036854775809"};
  for (const char* text : damaged) {
    // A new scene for each text starts the warning count at zero again.
    DataScene t;
    t.p.store().SetString("playerCoins", text);
    EXPECT_EQ(t.data->GetPlayerCoins(), 0) << '"' << text << '"';
    EXPECT_EQ(t.p.log().WarningCount(), 1u) << '"' << text << '"';
  }
}

TEST(DataControllerTest, ProgressCountersAreWrittenTogether) {
  DataScene t;
  t.game->powerupProgressValues = {3, 0, 4};
  t.data->SaveProgressBarLevels();
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(t.p.store().GetInt("powerupProgressValues_0", -1), 3);
  EXPECT_EQ(t.p.store().GetInt("powerupProgressValues_1", -1), 0);
  EXPECT_EQ(t.p.store().GetInt("powerupProgressValues_2", -1), 4);
}

TEST(DataControllerTest, StoreIsFlushedOnResumeAndQuit) {
  DataScene t;
  auto& store = static_cast<MemoryStore&>(t.p.store());
  t.data->SavePlayerCoins(42);
  EXPECT_TRUE(store.dirty());
  // Pause(false) is the resume notification.
  t.p.engine().Pause(false);
  EXPECT_FALSE(store.dirty());
  t.data->SavePlayerCoins(43);
  t.p.engine().Quit();
  EXPECT_FALSE(store.dirty());
  // Saving the coins twice overwrites one entry, and quitting adds no other key.
  EXPECT_EQ(ParseStore(store.savedText()).entries.size(), 1u);
}

// The money at quit reaches storage even though the black hole saves it in its
// own quit handler.
TEST(DataControllerTest, MoneyAtQuitIsPersisted) {
  // Declared outside the block so that it outlives the world and can be read after the world is
  // gone.
  MemoryStore store;
  {
    statetest::Start start(store);
    start.world.player->playerPoints = 777;  // changed without a save
    start.engine().Quit();
  }
  bool found = false;
  for (const auto& e : ParseStore(store.savedText()).entries) {
    // 777 was never saved explicitly, so it can be here only if the flush came after the black
    // hole's own save at quit.
    if (e.key == "playerCoins") found = e.stringValue == "777";
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace eh
