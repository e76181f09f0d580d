// The saved-key table: the exact names, types, defaults and Big Bang flags that
// the stores on players' devices hold, lookups by name, the Big Bang's wipe and
// the check of imported entries.
#include "state/save_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eh {
namespace {

// One expected table entry. Only the default that matches `type` is compared; the other field is a
// filler. `kept` tells whether the key survives the Big Bang.
struct Row {
  const char* name;
  SaveType type;
  int intDefault;
  const char* textDefault;
  bool kept;
};

constexpr SaveType kInt = SaveType::kInt;
constexpr SaveType kText = SaveType::kText;

// Changing any of these breaks the saves already on devices.
const Row kTable[] = {
    {"playerCoins", kText, 0, "0", false},
    {"powerUpLevel_0", kInt, 0, "", false},
    {"powerUpLevel_1", kInt, 0, "", false},
    {"powerUpLevel_2", kInt, 0, "", false},
    {"powerupProgressValues_0", kInt, 0, "", false},
    {"powerupProgressValues_1", kInt, 0, "", false},
    {"powerupProgressValues_2", kInt, 0, "", false},
    {"tutorialPhase", kInt, 0, "", true},
    {"prestigeLevel", kInt, 1, "", true},
    {"LastUnlockedStage", kInt, 0, "", false},
    {"LastPlayedDate", kText, 0, "today", false},
    {"AppVersion", kText, 0, "empty", true},
    {"qualityLevel", kInt, 1, "", true},
    {"isHapticsEnabled", kInt, 1, "", true},
    {"hasCheckedPerformance", kInt, 0, "", true},
    {"isSoundEnabled", kInt, 1, "", true},
};

TEST(SaveKeysTest, TableHoldsEveryKeyWithItsTypeDefaultAndBigBangFlag) {
  const std::vector<SaveKey>& all = save_keys::All();
  // Must stop the test on a mismatch, because the loop indexes kTable by the size of the real
  // table. Rows are matched by position, so the order counts as well.
  ASSERT_EQ(all.size(), std::size(kTable));
  for (size_t i = 0; i < all.size(); ++i) {
    const Row& row = kTable[i];
    const SaveKey& key = all[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(key.name(), row.name);
    EXPECT_EQ(key.type(), row.type);
    EXPECT_EQ(key.keptByBigBang(), row.kept);
    // Compares addresses: a lookup returns the table's own entry. Two entries with one name would
    // fail here, since Find can return only one of them.
    EXPECT_EQ(save_keys::Find(row.name), &key);

    // A missing key reads as its default; a write lands under the name with its type.
    MemoryStore store;
    // The store is new for every row, so nothing written for an earlier key can hide a missing
    // default.
    EXPECT_FALSE(key.IsIn(store));
    if (row.type == kInt) {
      EXPECT_EQ(key.ReadInt(store), row.intDefault);
      key.WriteInt(store, -7);
      // Reads by the raw name with a fallback unlike the written value, so a write under another
      // name would show up as 99.
      EXPECT_EQ(store.GetInt(row.name, 99), -7);
    } else {
      EXPECT_EQ(key.ReadText(store), row.textDefault);
      key.WriteText(store, "x y");
      EXPECT_EQ(store.GetString(row.name, "?"), "x y");
    }
    EXPECT_TRUE(key.IsIn(store));
    key.Remove(store);
    EXPECT_FALSE(store.HasKey(row.name));
  }
}

TEST(SaveKeysTest, AccessorsAndIndexedKeysNameTheTableEntries) {
  // Both calls must refer to one object, so callers may compare keys by address.
  EXPECT_EQ(&save_keys::PlayerCoins(), &save_keys::PlayerCoins());
  EXPECT_EQ(save_keys::PowerUpLevel(1).name(), "powerUpLevel_1");
  // The index is appended in decimal without a range check, so a key object can carry a name that
  // the table lacks.
  EXPECT_EQ(save_keys::PowerUpLevel(10).name(), "powerUpLevel_10");
  EXPECT_EQ(save_keys::PowerupProgressValue(2).name(), "powerupProgressValues_2");
  EXPECT_EQ(save_keys::HapticsEnabled().name(), "isHapticsEnabled");
  // Only upgrades 0 to 2 are saved keys; names are case-sensitive.
  EXPECT_EQ(save_keys::Find("powerUpLevel_3"), nullptr);
  EXPECT_EQ(save_keys::Find("playercoins"), nullptr);
  EXPECT_EQ(save_keys::Find(""), nullptr);
}

TEST(SaveKeysTest, RunProgressWipeKeepsPrestigeTutorialVersionOptionsAndForeignKeys) {
  MemoryStore store;
  for (const Row& row : kTable) {
    // Every key is present before the wipe, so a key missing afterwards was removed by it.
    if (row.type == kInt) store.SetInt(row.name, 3);
    else store.SetString(row.name, "3");
  }
  // A key outside the table must survive, which rules out clearing the whole store and writing the
  // kept keys back.
  store.SetInt("someOtherKey", 1);
  save_keys::RemoveRunProgress(store);
  for (const Row& row : kTable) EXPECT_EQ(store.HasKey(row.name), row.kept) << row.name;
  EXPECT_TRUE(store.HasKey("someOtherKey"));
  // A caller that wants the wipe to reach storage has to save afterwards, and can write other
  // changes in the same flush.
  EXPECT_EQ(store.saveCount(), 0) << "the wipe does not flush";
}

// An entry has to pass on its name and then on its type. An unknown name is reported by itself; a
// known name with the wrong type also says which kind was found and which was expected. So
// "playerCoins" is refused as a number although its value 5 would be a sensible amount.
TEST(SaveKeysTest, ImportedEntriesMustBeTableKeysOfTheTableType) {
  using Entry = PreferenceStore::Entry;
  struct Case {
    Entry entry;
    bool ok;
    const char* why;
  };
  const Case cases[] = {
      {Entry{"prestigeLevel", true, 4, ""}, true, ""},
      {Entry{"LastPlayedDate", false, 0, "2025/01/01 12:00"}, true, ""},
      {Entry{"odd", true, 1, ""}, false, "the key \"odd\""},
      {Entry{"powerUpLevel_3", true, 1, ""}, false, "the key \"powerUpLevel_3\""},
      {Entry{"playerCoins", true, 5, ""}, false, "the key \"playerCoins\" holding a number instead of a text"},
      {Entry{"qualityLevel", false, 0, "1"}, false, "the key \"qualityLevel\" holding a text instead of a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.key);
    // Fresh for each case, so accepted entries also prove that nothing is written to `why`.
    std::string why;
    EXPECT_EQ(save_keys::CheckEntry(c.entry, &why), c.ok);
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
}  // namespace eh
