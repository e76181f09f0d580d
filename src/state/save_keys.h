// The saved keys: every value the game keeps in the preference store, with its
// name, its type, what a read gives when the key is missing, and whether a Big
// Bang keeps it. All of the game's reads, writes and removals of the store go
// through a SaveKey, so each name is spelled here only. A new saved value is one
// more accessor below and one more entry of All(); All() and Find() let a caller
// walk or check the whole table (the Big Bang's wipe is built from it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs.h"

namespace eh {

enum class SaveType { kInt, kText };

class SaveKey {
 public:
  // A key holding a 32-bit integer; `missing` is what a read gives without it.
  static SaveKey Int(std::string name, int missing, bool keptByBigBang);
  // A key holding a text; `missing` is what a read gives without it.
  static SaveKey Text(std::string name, std::string missing, bool keptByBigBang);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] SaveType type() const { return type_; }
  // What ReadInt gives for a missing key (int keys only).
  [[nodiscard]] int intDefault() const;
  // What ReadText gives for a missing key (text keys only).
  [[nodiscard]] const std::string& textDefault() const;
  // False for the run's progress, which the reload after a Big Bang removes.
  [[nodiscard]] bool keptByBigBang() const { return keptByBigBang_; }

  // True when the store holds the key, whatever the type of its value.
  [[nodiscard]] bool IsIn(const PreferenceStore& store) const;
  // The stored value; the default when the key is missing or holds the other type.
  // Reading or writing a key as the other type is a programmer error (asserts).
  [[nodiscard]] int ReadInt(const PreferenceStore& store) const;
  [[nodiscard]] std::string ReadText(const PreferenceStore& store) const;
  // Writes the value (not flushed).
  void WriteInt(PreferenceStore& store, int value) const;
  void WriteText(PreferenceStore& store, const std::string& value) const;
  // Removes the key (not flushed); nothing happens when it is missing.
  void Remove(PreferenceStore& store) const;

 private:
  SaveKey(std::string name, SaveType type, int intDefault, std::string textDefault, bool keptByBigBang);

  std::string name_;
  SaveType type_;
  int intDefault_;
  std::string textDefault_;
  bool keptByBigBang_;
};

namespace save_keys {

// Upgrades with a saved level and progress counter: 0 size, 1 damage, 2 cash.
inline constexpr int kUpgradeCount = 3;

// The player's money as the decimal text of a signed 64-bit integer; "0" when missing.
const SaveKey& PlayerCoins();
// Level of upgrade `index` (any index: the name is the prefix and the index in
// decimal); 0 when missing. The table holds indexes 0 to kUpgradeCount - 1.
SaveKey PowerUpLevel(int index);
// Purchases of upgrade `index` since its progress bar last filled; 0 when missing.
SaveKey PowerupProgressValue(int index);
// Tutorial progress: 0 first step pending, 1 upgrade step pending, 2 done; 0 when missing.
const SaveKey& TutorialPhase();
// 1 plus the number of Big Bangs; 1 when missing.
const SaveKey& PrestigeLevel();
// Stage level reached when the last boss was beaten; 0 when missing.
const SaveKey& LastUnlockedStage();
// When the player was last seen, "yyyy/MM/dd HH:mm" local time; "today" (no date) when missing.
const SaveKey& LastPlayedDate();
// The application's version at the last start; "empty" (never checked) when missing.
const SaveKey& AppVersion();
// Render quality, 1 high or 0 low; 1 when missing.
const SaveKey& QualityLevel();
// Sound, 1 on (any other value off); 1 when missing.
const SaveKey& SoundEnabled();
// Haptics on when 1, off otherwise; 1 when missing.
const SaveKey& HapticsEnabled();
// 1 once the first-start memory check has run; 0 when missing.
const SaveKey& HasCheckedPerformance();

// Every key of the table, in a fixed order: money, upgrade levels, progress
// counters, tutorial, prestige, stage, date, version, options.
[[nodiscard]] const std::vector<SaveKey>& All();
// The key of the table with this name, or null when the table has none.
[[nodiscard]] const SaveKey* Find(std::string_view name);
// Removes every key of the table that a Big Bang does not keep; not flushed.
void RemoveRunProgress(PreferenceStore& store);
// For entries that come from outside the game (an imported save): true when the
// entry is a key of the table holding the table's type, else false with the
// reason ("the key \"x\"", or the key and the type it should hold).
bool CheckEntry(const PreferenceStore::Entry& entry, std::string* why);

}  // namespace save_keys
}  // namespace eh
