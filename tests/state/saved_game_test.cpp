// A saved game on disk, as the game wrote it after two hours of play with a Big
// Bang, beaten bosses and both options switched: "First" and "Main" read it back
// into the same state, and quitting at once writes the same bytes again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "blackhole/player_controller.h"
#include "platform/prefs.h"
#include "scenes/scenes.h"
#include "stages/object_spawn_manager.h"
#include "state/game_controller.h"
#include "ui/options.h"
#include "ui/tutorial_controller.h"

namespace eh {
namespace {

std::string ReadFixture() {
  std::ifstream in(std::string(EH_TESTS_DIR) + "/state/fixtures/two_hours_greedy.prefs", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SavedGameTest, LoadsToTheStateItWasSavedFromAndWritesTheSameBytes) {
  const std::string bytes = ReadFixture();
  ASSERT_FALSE(bytes.empty());
  const ParseResult parsed = ParseStore(bytes);
  ASSERT_TRUE(parsed.intact) << parsed.problem;

  // The wall clock of the moment it was saved: no time away, no offline reward.
  HeadlessPlatform platform(HeadlessOptions{.clockStart = {2025, 1, 1, 14, 0, 0}});
  platform.device().appVersion = "1.0.0";
  platform.store().Load(parsed.entries);
  GameData data;
  std::string error;
  ASSERT_TRUE(LoadGameData(DefaultAssetsDir(), &data, &error)) << error;
  RegisterGameScenes(platform.engine(), data);
  platform.engine().LoadScene("First");
  platform.Step(2);
  ASSERT_EQ(platform.engine().scene().name(), "Main");

  const GameController* game = GameController::instance.get();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->prestigeLevel, 2);
  EXPECT_EQ(game->powerUpLevel, (std::vector<int>{17, 17, 17}));
  EXPECT_EQ(game->powerUpMoneyValues, (std::vector<int>{874360, 1092950, 1311540}));
  EXPECT_EQ(game->powerupProgressValues, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(game->bonusMultiplier, 1700);
  EXPECT_FALSE(game->tutorialIsOn);
  ASSERT_NE(PlayerController::instance, nullptr);
  EXPECT_EQ(PlayerController::instance->playerPoints, 222604);
  ASSERT_NE(ObjectSpawnManager::instance, nullptr);
  EXPECT_EQ(ObjectSpawnManager::instance->lastUnlockedStage, 15);
  EXPECT_EQ(ObjectSpawnManager::instance->GetCurrentStageIndex(), 3);
  ASSERT_NE(Options::instance, nullptr);
  EXPECT_EQ(Options::instance->qualityLevel, 0);
  EXPECT_FALSE(Options::instance->isHapticsEnabled);
  ASSERT_NE(TutorialController::instance, nullptr);
  EXPECT_FALSE(TutorialController::instance->isVisible);

  platform.engine().Quit();
  auto& store = static_cast<MemoryStore&>(platform.store());
  EXPECT_EQ(store.savedText(), bytes);
}

}  // namespace
}  // namespace eh
