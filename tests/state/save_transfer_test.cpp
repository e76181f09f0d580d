/*
 * Follows a save from one store to another: export to a code, reading and checking that code, a
 * short description of its contents, and replacement of the current store. Reading refuses
 * anything the game could not start from and leaves the caller's list alone. Replacement either
 * swaps all entries and flushes them or keeps the old save in memory and in storage. MemoryStore
 * lets the tests look at both sides and make saving fail.
 */
#include "state/save_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "state/save_code.h"

namespace eh {
namespace {

using Entry = PreferenceStore::Entry;

Entry Int(const std::string& k, int v) { return Entry{k, true, v, {}}; }
Entry Str(const std::string& k, const std::string& v) { return Entry{k, false, 0, v}; }

// The refusal test relies on positions here: AppVersion must stay first and playerCoins second.
const std::vector<Entry> kSave = {Str("AppVersion", "1.0"), Str("playerCoins", "1500"), Int("powerUpLevel_0", 4),
                                  Int("powerUpLevel_1", 2), Int("powerUpLevel_2", 1), Int("prestigeLevel", 3),
                                  Str("LastPlayedDate", "2025/03/10 09:00"), Int("tutorialPhase", 2)};

std::vector<Entry> Sorted(std::vector<Entry> v) {
  std::sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return v;
}

// Order matters. Lists taken from a store are in key order, so hand-written ones go through Sorted
// first.
bool Same(const std::vector<Entry>& a, const std::vector<Entry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].isInt != b[i].isInt || a[i].intValue != b[i].intValue ||
        a[i].stringValue != b[i].stringValue)
      return false;
  }
  return true;
}

TEST(SaveTransfer, AnExportedStoreImportsWholeAndSaysWhatItHolds) {
  MemoryStore store;
  store.Load(kSave);
  std::vector<Entry> read;
  std::string error;
  ASSERT_TRUE(ReadImportCode(ExportSaveCode(store), &read, &error)) << error;
  EXPECT_TRUE(Same(read, store.Entries()));
  const SaveSummary s = SummarizeSave(read);
  EXPECT_EQ(s.money, 1500);
  EXPECT_EQ(s.levels[0], 4);
  EXPECT_EQ(s.levels[1], 2);
  EXPECT_EQ(s.levels[2], 1);
  EXPECT_EQ(s.universe, 3);
  // The separator argument is the decimal mark: 1500 becomes 1,5K. Missing keys fall back to their
  // defaults, which is 0 for money and levels but 1 for the universe.
  EXPECT_EQ(DescribeSave(s, ","), "Money 1,5K\nLevels 4 / 2 / 1\nUniverse 3");
  // A fresh run's save: no money or levels yet, the first universe.
  EXPECT_EQ(DescribeSave(SummarizeSave({Str("AppVersion", "1.0")}), "."), "Money 0\nLevels 0 / 0 / 0\nUniverse 1");
}

TEST(SaveTransfer, CodesTheGameCantUseAreRefusedWithOneSentence) {
  std::vector<Entry> noVersion = kSave;
  // Removes AppVersion. Without it a save does not count as a started game, however much progress
  // it holds.
  noVersion.erase(noVersion.begin());
  std::vector<Entry> wrongType = kSave;
  // The amount is the same but stored as a number, whereas the game keeps playerCoins as text.
  wrongType[1] = Int("playerCoins", 1500);
  std::vector<Entry> foreign = kSave;
  foreign.push_back(Int("cheatMode", 1));
  const std::string good = EncodeSaveCode(kSave);
  // The first three codes are well formed with correct checksums, so their contents cause the
  // refusal. The others fail earlier, on the code itself; cutting 20 characters removes the whole
  // checksum and part of the body.
  const struct {
    std::string code;
    const char* says;
  } cases[] = {
      {EncodeSaveCode(noVersion), "holds no started game"},
      {EncodeSaveCode(wrongType), "playerCoins"},
      {EncodeSaveCode(foreign), "cheatMode"},
      {good.substr(0, good.size() - 20), "cut off or damaged"},
      {"EHSAVE9" + good.substr(7), "newer version"},
      {"hello", "not an Event Horizon save code"},
      {"", "empty"},
  };
  for (const auto& c : cases) {
    std::vector<Entry> out = {Int("untouched", 1)};
    std::string error;
    EXPECT_FALSE(ReadImportCode(c.code, &out, &error)) << c.code;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // The message must fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, "untouched");
  }
}

TEST(SaveTransfer, ReplacingTheStoreIsWholeAndFlushedOrNothing) {
  MemoryStore store;
  store.Load({Str("AppVersion", "1.0"), Str("playerCoins", "7"), Int("qualityLevel", 0)});
  std::string error;
  ASSERT_TRUE(ReplaceStore(store, kSave, &error)) << error;
  EXPECT_TRUE(Same(store.Entries(), Sorted(kSave)));  // qualityLevel, which the code lacks, is gone
  EXPECT_FALSE(store.dirty());
  // Parses what was written to storage, which shows that the flush carried the new entries and not
  // just that memory changed.
  EXPECT_TRUE(Same(ParseStore(store.savedText()).entries, Sorted(kSave)));

  // Storage refuses the write: the old save stays, in memory and in storage.
  const std::vector<Entry> before = store.Entries();
  const std::string savedBefore = store.savedText();
  // From here on saving fails, so the new entries must be rolled back after the attempt.
  store.SetFailSaves(true);
  std::vector<Entry> other = {Str("AppVersion", "1.0"), Str("playerCoins", "99")};
  EXPECT_FALSE(ReplaceStore(store, other, &error));
  EXPECT_NE(error.find("unchanged"), std::string::npos) << error;
  EXPECT_TRUE(Same(store.Entries(), before));
  EXPECT_EQ(store.savedText(), savedBefore);

  // Saves that don't reach storage (another program holds the save): the
  // import would be gone at the next start, so nothing is replaced.
  class Unsaved : public MemoryStore {
   public:
    // A non-empty reason makes ReplaceStore refuse before it touches the store, and the text is
    // placed inside the player's message.
    [[nodiscard]] std::string unsavedReason() const override { return "save.txt is in use"; }
  } held;
  held.Load(before);
  EXPECT_FALSE(ReplaceStore(held, other, &error));
  EXPECT_EQ(error, "No save can be imported: save.txt is in use. Your save is unchanged.");
  EXPECT_TRUE(Same(held.Entries(), before));
  // No save was even tried, unlike the failed write above.
  EXPECT_EQ(held.saveCount(), 0);
}

}  // namespace
}  // namespace eh
