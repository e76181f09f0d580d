// The real game on saves that bad luck or an attacker left behind: a folder it
// may not read, a damaged version line, a quit before "Main" had restored the
// money. Progress is never lost beyond the damaged lines, and nothing is ever
// written over what the game could not read.
//
// The unreadable case runs twice in CI: as the plain program (mode 000 works
// for users other than root) and under the fault shim's "read" row, which fails
// every open of the marked folder with EACCES, as mode 000 does for a user.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "backends/common/file_store.h"
#include "blackhole/player_controller.h"
#include "fault/fault_support.h"
#include "fault/game_run.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "state/game_controller.h"

namespace eh {
namespace {

using fault::ReadFile;
using fault::WriteFile;

// A save as a player's: a few levels, some money, the version.
std::string PlayersSave() {
  MemoryStore s;
  s.SetString("AppVersion", "1.0");
  s.SetString("playerCoins", "4321");
  s.SetInt("powerUpLevel_0", 3);
  s.SetInt("powerUpLevel_1", 2);
  s.SetInt("prestigeLevel", 2);
  s.SetInt("tutorialPhase", 2);
  return SerializeStore(s.Entries());
}

TEST(StoreAttack, UnreadableFolderIsLeftAloneAndTheGamePlaysInMemory) {
  fault::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string dir = folder.path() + "/data";
  const std::string path = dir + "/save.txt";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  ASSERT_TRUE(WriteFile(path, PlayersSave()));
  const bool shim = fault::ShimActive();
  if (!shim) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any folder; the fault shim's read row covers this";
    ASSERT_EQ(::chmod(dir.c_str(), 0), 0);
  }

  Log log;
  {
    FileStore store(path, &log);
    EXPECT_EQ(store.status(), FileStore::Status::kUnavailable);
    EXPECT_NE(store.problem().find("Permission denied"), std::string::npos) << store.problem();
    ASSERT_EQ(log.WarningCount(), 1u);
    EXPECT_NE(log.lines()[0].text.find("Permission denied"), std::string::npos);

    fault::GameRun game(&store);
    game.platform.StepSeconds(1.0);
    ASSERT_TRUE(PlayerController::instance) << "\"Main\" did not start";
    PlayerController::instance->UpdatePlayerPoints(50);
    game.platform.engine().Pause(true);
    game.platform.Step(1);
    game.platform.engine().Quit();
    EXPECT_EQ(fault::WarningsWith(log, "preference store"), 1u) << "said once";
  }
  fault::ClearFault();
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  EXPECT_EQ(ReadFile(path).value_or(""), PlayersSave()) << "the save was written over";
  EXPECT_FALSE(fault::Exists(path + ".damaged-1")) << "an unreadable save is no damaged one";
  EXPECT_FALSE(fault::HasTemporaryFiles(dir));
}

// Every single bit flip in the version's line, and every cut through it: the
// verifier must not take the save for a first start and wipe it.
TEST(StoreAttack, ADamagedVersionLineCostsOnlyThatLine) {
  const std::string good = PlayersSave();
  const size_t begin = good.find("s AppVersion");
  const size_t end = good.find('\n', begin) + 1;
  ASSERT_NE(begin, std::string::npos);
  fault::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());

  struct Damage {
    std::string name, bytes;
    bool onlyThatLine;  // false: a cut tail, or a flipped newline that takes the next line too
  };
  std::vector<Damage> damages;
  for (size_t at = begin; at < end; ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
      damages.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(at), bytes, at + 1 < end});
    }
  }
  for (size_t cut = begin; cut < end; ++cut) damages.push_back({"cut at " + std::to_string(cut), good.substr(0, cut), false});
  int n = 0;
  int runs = 0;
  for (const auto& [name, bytes, onlyThatLine] : damages) {
    SCOPED_TRACE(name);
    const std::string path = folder.path() + "/save-" + std::to_string(n++) + ".txt";
    ASSERT_TRUE(WriteFile(path, bytes));
    FileStore store(path, nullptr);
    if (store.HasKey("AppVersion")) continue;  // the flip spared the line (a newline merged into it)
    ASSERT_TRUE(store.MayHaveLost("AppVersion"));
    fault::GameRun game(&store);
    game.platform.Step(1);
    ++runs;
    EXPECT_EQ(store.GetString("AppVersion", ""), game.platform.device().appVersion);
    if (onlyThatLine) {
      EXPECT_EQ(store.GetString("playerCoins", ""), "4321");
      EXPECT_EQ(store.GetInt("powerUpLevel_0", 0), 3);
      EXPECT_EQ(store.GetInt("prestigeLevel", 0), 2);
    }
    EXPECT_EQ(fault::WarningsWith(game.platform.log(), "version was lost"), 1u);
  }
  EXPECT_GT(runs, 200);
}

// A save that never held a version is still a first start: wiped.
TEST(StoreAttack, AnIntactSaveWithoutAVersionIsStillWiped) {
  MemoryStore older;
  older.SetString("playerCoins", "4321");
  older.SetInt("powerUpLevel_0", 3);
  fault::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path() + "/save.txt";
  ASSERT_TRUE(WriteFile(path, SerializeStore(older.Entries())));
  FileStore store(path, nullptr);
  EXPECT_FALSE(store.MayHaveLost("AppVersion"));
  fault::GameRun game(&store);
  game.platform.Step(1);
  // "Main" has started a new game on the wiped store.
  EXPECT_EQ(store.GetString("playerCoins", "0"), "0");
  EXPECT_EQ(store.GetInt("powerUpLevel_0", 0), 0);
  EXPECT_TRUE(store.HasKey("AppVersion"));
}

// Quitting before "Main" has run its first frame, at every frame up to it and
// one after: the stored money is never replaced by the 0 nobody restored.
TEST(StoreAttack, QuitBeforeTheFirstFrameKeepsTheMoney) {
  for (int frames = 0; frames <= 3; ++frames) {
    SCOPED_TRACE(std::to_string(frames) + " frames");
    MemoryStore store;
    store.Load(ParseStore(PlayersSave()).entries);
    {
      fault::GameRun game(&store);
      game.platform.Step(frames);
      game.platform.engine().Quit();
    }
    EXPECT_EQ(store.GetString("playerCoins", ""), "4321");
    MemoryStore onDisk;
    onDisk.Load(ParseStore(store.savedText()).entries);
    EXPECT_EQ(onDisk.GetString("playerCoins", ""), "4321");
  }
}

}  // namespace
}  // namespace eh
