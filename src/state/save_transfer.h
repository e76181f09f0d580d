// Moving a whole save between devices as a save code: what an export gives,
// what an import accepts and what it shows before it replaces the save. The
// options screen, horizon --export-save/--import-save and the simulator's
// export and import commands all go through these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/prefs.h"
#include "state/save_keys.h"

namespace eh {

// What a save holds, as the import shows it before asking to go on.
struct SaveSummary {
  int64_t money = 0;                         // the saved money (0 when none or unreadable)
  int levels[save_keys::kUpgradeCount] = {};  // size, damage, cash upgrade levels
  int universe = 1;                          // the prestige level: 1 plus the Big Bangs
};

// The code of everything the store holds now.
[[nodiscard]] std::string ExportSaveCode(const PreferenceStore& store);

// The code of a save in play: the last played date becomes `now` first (and
// the store is flushed), as a pause would write it. Otherwise the code would
// carry the date of the last pause or start, and its import would pay the
// offline reward for the minutes spent playing before the export.
[[nodiscard]] std::string ExportPlayedSave(PreferenceStore& store, const LocalDateTime& now);

// Reads a code to import: only keys of the save table with the table's type,
// and a save that has been started (it holds the game's version). False with
// one sentence for the player otherwise; `entries` is then left alone.
bool ReadImportCode(std::string_view code, std::vector<PreferenceStore::Entry>* entries, std::string* error);

[[nodiscard]] SaveSummary SummarizeSave(const std::vector<PreferenceStore::Entry>& entries);

// The summary for the player, three lines: "Money 1.5K", "Levels 3 / 2 / 1", "Universe 2".
[[nodiscard]] std::string DescribeSave(const SaveSummary& summary, std::string_view decimalSeparator);

// What the player reads when an import can't outlast the program.
[[nodiscard]] std::string ImportRefusal(std::string_view unsavedReason);

// Replaces the store's whole content with `entries` and flushes it. When the
// flush fails the store gets its old content back (to be flushed later) and
// the result is false with the reason: an import applies whole or not at all.
// A store whose saves don't reach storage (unsavedReason()) is left alone and
// the reason is ImportRefusal's.
bool ReplaceStore(PreferenceStore& store, const std::vector<PreferenceStore::Entry>& entries, std::string* error);

}  // namespace eh
