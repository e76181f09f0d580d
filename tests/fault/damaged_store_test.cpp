// Damaged save files: truncated, bit-flipped, random, of another version, or
// intact but with money that is not a number. The store sets a damaged file
// aside, keeps every entry that still checks out, reads the rest as missing and
// warns once; the real game starts on what is left.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "backends/common/file_store.h"
#include "blackhole/player_controller.h"
#include "fault/fault_support.h"
#include "fault/game_run.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace eh {
namespace {

using fault::Exists;
using fault::ReadFile;
using fault::WarningsWith;
using fault::WriteFile;
using Entry = PreferenceStore::Entry;

bool SameEntry(const Entry& a, const Entry& b) {
  return a.key == b.key && a.isInt == b.isInt &&
         (a.isInt ? a.intValue == b.intValue : a.stringValue == b.stringValue);
}

// A save as the game writes it: one short session, some money, then quit.
const std::vector<Entry>& GameSave() {
  static const std::vector<Entry> entries = [] {
    MemoryStore store;
    {
      fault::GameRun game(&store);
      game.platform.StepSeconds(0.5);
      if (PlayerController::instance) PlayerController::instance->UpdatePlayerPoints(98765);
      game.platform.StepSeconds(0.5);
      game.platform.engine().Quit();
    }
    return store.Entries();
  }();
  return entries;
}

// Byte range [begin, end) of each entry's line (its newline included) in `text`.
struct LineSpan {
  size_t begin, end;
  Entry entry;
};
std::vector<LineSpan> EntryLines(const std::string& text, const std::vector<Entry>& entries) {
  std::vector<LineSpan> spans;
  size_t pos = text.find('\n') + 1;  // after the version line
  for (const Entry& e : entries) {
    const size_t end = text.find('\n', pos) + 1;
    spans.push_back({pos, end, e});
    pos = end;
  }
  return spans;
}

struct Damage {
  std::string name;
  std::string bytes;
  // Entries that must survive (their lines are untouched).
  std::vector<Entry> mustKeep;
};

std::vector<Damage> Damages() {
  const std::vector<Entry>& save = GameSave();
  const std::string good = SerializeStore(save);
  const std::vector<LineSpan> lines = EntryLines(good, save);
  std::vector<Damage> out;

  auto keepIf = [&](auto untouched) {
    std::vector<Entry> keep;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (untouched(i, lines[i])) keep.push_back(lines[i].entry);
    }
    return keep;
  };

  for (size_t cut : {size_t{0}, size_t{4}, lines.front().begin, (lines.front().begin + lines.front().end) / 2,
                     lines[lines.size() / 2].end - 1, lines.back().end, good.size() - 1}) {
    out.push_back({"truncated at " + std::to_string(cut), good.substr(0, cut),
                   keepIf([&](size_t, const LineSpan& l) { return l.end <= cut; })});
  }
  for (size_t at = 0; at < good.size(); ++at) {
    for (int bit : {0, 5}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
      // A flipped newline also takes the next line with it.
      out.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(at), bytes,
                     keepIf([&](size_t i, const LineSpan& l) {
                       const bool hit = at >= l.begin && at < l.end;
                       const bool previousNewline = i > 0 ? at == lines[i - 1].end - 1
                                                          : at == lines.front().begin - 1;
                       return !hit && !previousNewline;
                     })});
    }
  }
  std::mt19937 random(7);
  for (size_t size : {1, 17, 300, 5000}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    out.push_back({"random " + std::to_string(size) + " bytes", bytes, {}});
  }
  std::string otherVersion = good;
  otherVersion.replace(0, good.find('\n'), "EHPREFS 2");
  out.push_back({"version 2", otherVersion, save});
  return out;
}

TEST(DamagedStore, SetAsideKeepsWhatChecksOutAndWarnsOnce) {
  const std::vector<Entry>& save = GameSave();
  ASSERT_GE(save.size(), 5u) << "the game saved too little to damage usefully";
  fault::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());

  int n = 0;
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    const std::string path = folder.path() + "/prefs-" + std::to_string(n++) + ".txt";
    ASSERT_TRUE(WriteFile(path, d.bytes));
    Log log;
    FileStore store(path, &log);

    ASSERT_FALSE(store.damagedCopyPath().empty()) << "a damaged file was taken as intact";
    EXPECT_EQ(ReadFile(store.damagedCopyPath()), d.bytes) << "the set-aside copy differs";
    EXPECT_FALSE(Exists(path));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find(store.damagedCopyPath()), std::string::npos);

    // What is kept was in the save; what the damage spared is kept; the rest is missing.
    const std::vector<Entry> kept = store.Entries();
    for (const Entry& e : kept) {
      bool known = false;
      for (const Entry& s : save) known = known || SameEntry(e, s);
      EXPECT_TRUE(known) << "invented entry " << e.key;
    }
    for (const Entry& e : d.mustKeep) {
      bool found = false;
      for (const Entry& k : kept) found = found || SameEntry(e, k);
      EXPECT_TRUE(found) << "lost untouched entry " << e.key;
    }
    for (const Entry& s : save) {
      bool found = false;
      for (const Entry& k : kept) found = found || k.key == s.key;
      if (!found) {
        EXPECT_FALSE(store.HasKey(s.key));
      }
    }

    // The next save writes a clean file of exactly what was kept.
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.Save());
    const ParseResult again = ParseStore(ReadFile(path).value_or(""));
    EXPECT_TRUE(again.intact) << again.problem;
    EXPECT_EQ(again.entries.size(), kept.size());
  }
}

// The real game on a damaged file: "Main" starts, the money is what survived.
TEST(DamagedStore, GameStartsOnWhatIsLeft) {
  const std::vector<Entry>& save = GameSave();
  const std::string good = SerializeStore(save);
  std::vector<Entry> badCoins = save;
  for (Entry& e : badCoins) {
    if (e.key == "playerCoins") e.stringValue = "12abc";
  }
  struct Case {
    std::string name;
    std::string bytes;
    bool setAside;
  };
  std::vector<Case> cases = {
      {"truncated", good.substr(0, good.size() / 2), true},
      {"bit flip", good, true},
      {"random bytes", std::string("\x93\x01garbage\n\xff\xfe", 12), true},
      {"version 2", "EHPREFS 2" + good.substr(good.find('\n')), true},
      {"money not a number", SerializeStore(badCoins), false},
  };
  cases[1].bytes[good.size() / 3] ^= 0x10;

  fault::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path() + "/game-" + std::to_string(n++) + ".txt";
    ASSERT_TRUE(WriteFile(path, c.bytes));
    Log loadLog;
    FileStore store(path, &loadLog);
    EXPECT_EQ(!store.damagedCopyPath().empty(), c.setAside);
    EXPECT_EQ(loadLog.WarningCount(), c.setAside ? 1u : 0u);
    // Money the game will find: the surviving text if it is a number and the
    // save survived the version check, else 0.
    int64_t expectedMoney = 0;
    const std::string coins = store.GetString("playerCoins", "0");
    if (store.HasKey("AppVersion") && coins.find_first_not_of("-0123456789") == std::string::npos &&
        !coins.empty()) {
      expectedMoney = std::stoll(coins);
    }

    fault::GameRun game(&store);
    game.platform.StepSeconds(1.0);
    ASSERT_TRUE(PlayerController::instance) << "\"Main\" did not start";
    EXPECT_EQ(game.platform.engine().scene().name(), "Main");
    EXPECT_EQ(PlayerController::instance->playerPoints, expectedMoney);
    EXPECT_EQ(WarningsWith(game.platform.log(), "playerCoins"), c.setAside ? 0u : 1u)
        << "the money's damage is to be reported once";
    game.platform.engine().Quit();
    EXPECT_TRUE(ParseStore(ReadFile(path).value_or("")).intact);
  }
}

}  // namespace
}  // namespace eh
