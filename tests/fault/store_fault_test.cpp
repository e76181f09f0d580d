// Failed flushes of the file store, with the disk failing under it through the
// LD_PRELOAD shim (tests/fault/shim; the rows are in tests/fault/CMakeLists.txt).
// In every row the setup save lands; then the store test's next two saves fail
// at the chosen step, and in the game test every flush fails until the test
// "fixes" the disk, after which saving works again. Without the shim the same
// tests are the control run: every save lands.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/common/file_store.h"
#include "blackhole/player_controller.h"
#include "fault/fault_support.h"
#include "fault/game_run.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace eh {
namespace {

using fault::ClearFault;
using fault::FaultErrnoText;
using fault::FaultIsBeforeRename;
using fault::HasTemporaryFiles;
using fault::Injected;
using fault::ReadFile;
using fault::Seen;
using fault::ShimActive;

constexpr int kFailingRounds = 2;  // rounds 1 and 2 fail under the shim

size_t StoreWarnings(const Log& log) { return fault::WarningsWith(log, "preference store"); }

// The file on disk after failed flushes: untouched when the failure came before
// the rename; after it (folder sync) a whole newer save. Always intact, and no
// temporary file is left. In the control run the saves land, so only the latter.
void ExpectPreviousSaveKept(const std::string& path, const std::string& previous) {
  const std::string onDisk = ReadFile(path).value_or("<missing>");
  EXPECT_TRUE(ParseStore(onDisk).intact) << onDisk;
  const std::string folder = path.substr(0, path.rfind('/'));
  EXPECT_FALSE(HasTemporaryFiles(folder)) << "temporary file left behind";
  if (FaultIsBeforeRename()) {
    EXPECT_EQ(onDisk, previous) << "the previous save changed";
  }
}

// One line for the CI log: what was broken and what the store said about it.
void PrintSummary(const Log& log) {
  std::string first;
  for (const LogLine& line : log.lines()) {
    if (line.level == LogLevel::Warning && first.empty()) first = line.text;
  }
  std::printf("fault %s/%s: %ld failures injected, %zu store warnings; first: %s\n",
              ShimActive() ? fault::FaultOp().c_str() : "none",
              std::getenv("EH_FAULT_ERRNO") != nullptr ? std::getenv("EH_FAULT_ERRNO") : "-",
              Injected(), StoreWarnings(log), first.empty() ? "-" : first.c_str());
}

TEST(StoreFault, FlushFailsCleanlyAndTheNextFlushSaves) {
  fault::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path() + "/prefs.txt";
  Log log;
  FileStore store(path, &log);
  store.SetString("AppVersion", "1.0");
  store.SetString("playerCoins", "100");
  store.SetInt("round", 0);
  ASSERT_TRUE(store.Save()) << "the setup save must land";
  ASSERT_EQ(Injected(), 0);
  std::string lastGood = ReadFile(path).value_or("");

  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round == kFailingRounds + 1) ClearFault();
    store.SetString("playerCoins", std::to_string(100 + round));
    store.SetInt("round", round);

    const long injectedBefore = Injected();
    const size_t warningsBefore = StoreWarnings(log);
    const long fsyncsBefore = Seen("fsync");
    const long dirsyncsBefore = Seen("dirsync");
    const bool saved = store.Save();
    const bool faulted = Injected() > injectedBefore;

    EXPECT_EQ(faulted, ShimActive() && round <= kFailingRounds) << "the fault fired off plan";
    EXPECT_EQ(saved, !faulted);
    // A failed save leaves the store dirty, so the next flush writes it all again.
    EXPECT_EQ(store.dirty(), !saved);
    // One sync per flush: a failed sync is a failed save, not something to ask again.
    if (ShimActive()) {
      EXPECT_LE(Seen("fsync") - fsyncsBefore, 1);
      EXPECT_LE(Seen("dirsync") - dirsyncsBefore, 1);
    }

    if (saved) {
      EXPECT_EQ(StoreWarnings(log), warningsBefore);
      lastGood = ReadFile(path).value_or("<missing>");
      EXPECT_EQ(lastGood, SerializeStore(store.Entries()));
    } else {
      ASSERT_EQ(StoreWarnings(log), warningsBefore + 1) << "one warning per failed flush";
      const std::string& warning = log.lines().back().text;
      EXPECT_NE(warning.find(FaultErrnoText()), std::string::npos) << warning;
      ExpectPreviousSaveKept(path, lastGood);
      if (!FaultIsBeforeRename()) {
        const std::string onDisk = ReadFile(path).value_or("");
        EXPECT_TRUE(onDisk == lastGood || onDisk == SerializeStore(store.Entries()));
      }
    }
  }
  EXPECT_EQ(Injected(), ShimActive() ? kFailingRounds : 0);
  PrintSummary(log);

  // A later start finds the last round (this store still holds the save, so read the file).
  const ParseResult onDisk = ParseStore(ReadFile(path).value_or(""));
  EXPECT_TRUE(onDisk.intact) << onDisk.problem;
  MemoryStore reloaded;
  reloaded.Load(onDisk.entries);
  EXPECT_EQ(reloaded.GetInt("round", -1), 4);
  EXPECT_EQ(reloaded.GetString("playerCoins"), "104");
  EXPECT_FALSE(HasTemporaryFiles(folder.path())) << "temporary file left behind";
}

// The real game: every flush fails from the start's first save on, the game plays
// on regardless (money earned, pauses, seconds of frames), and the first flush
// after the disk comes back saves everything.
TEST(StoreFault, GameKeepsRunningWhileFlushesFailAndSavesOnceTheDiskIsBack) {
  fault::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path() + "/prefs.txt";
  {
    FileStore earlier(path, nullptr);
    earlier.SetString("AppVersion", "1.0");
    earlier.SetString("playerCoins", "4321");
    ASSERT_TRUE(earlier.Save()) << "the setup save must land";
  }
  ASSERT_EQ(Injected(), 0);
  const std::string previous = ReadFile(path).value_or("");

  FileStore store(path, nullptr);
  fault::GameRun game(&store);
  Engine& engine = game.platform.engine();
  const Log& log = game.platform.log();
  game.platform.StepSeconds(0.5);
  ASSERT_TRUE(PlayerController::instance) << "\"Main\" did not start";
  EXPECT_EQ(PlayerController::instance->playerPoints, 4321);
  if (ShimActive()) {
    EXPECT_GE(Injected(), 1) << "the start's save did not fail";
  }
  ExpectPreviousSaveKept(path, previous);

  const int64_t framesBefore = engine.time().frameCount();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PlayerController::instance->UpdatePlayerPoints(100);
    game.platform.StepSeconds(1.0);
    engine.Pause(true);
    game.platform.Step(1);
    engine.Pause(false);
    game.platform.Step(1);
    ASSERT_TRUE(PlayerController::instance) << "the game stopped";
    EXPECT_EQ(store.dirty(), ShimActive());
    ExpectPreviousSaveKept(path, previous);
  }
  EXPECT_GE(engine.time().frameCount() - framesBefore, 180);
  EXPECT_GE(PlayerController::instance->playerPoints, 4621);
  // One warning per failed flush, none otherwise.
  EXPECT_EQ(static_cast<long>(StoreWarnings(log)), Injected());
  if (ShimActive()) {
    EXPECT_GE(Injected(), 4);
  }

  ClearFault();
  engine.Pause(true);
  game.platform.Step(1);
  engine.Pause(false);
  EXPECT_FALSE(store.dirty()) << "the flush after the fault did not save";
  EXPECT_EQ(ReadFile(path).value_or(""), SerializeStore(store.Entries()));
  {
    const ParseResult onDisk = ParseStore(ReadFile(path).value_or(""));
    EXPECT_TRUE(onDisk.intact) << onDisk.problem;
    MemoryStore reloaded;
    reloaded.Load(onDisk.entries);
    EXPECT_EQ(reloaded.GetString("playerCoins"),
              std::to_string(PlayerController::instance->playerPoints));
  }
  PrintSummary(log);
  const long injected = Injected();
  engine.Quit();
  EXPECT_EQ(Injected(), injected);
  EXPECT_FALSE(store.dirty());
}

}  // namespace
}  // namespace eh
