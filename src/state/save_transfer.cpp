/*
 * Exports and imports whole saves. An export encodes the store's entries; an import runs in steps:
 * ReadImportCode checks the code without touching a store, SummarizeSave and DescribeSave turn its
 * entries into text for the player, and ReplaceStore swaps them in, flushes, and puts the old
 * entries back if that fails.
 */
#include "state/save_transfer.h"

#include "platform/device.h"
#include "state/data_controller.h"
#include "state/offline_money_reward.h"
#include "state/save_code.h"
#include "ui/text_formatter.h"

namespace eh {
namespace {

void PutAll(PreferenceStore& store, const std::vector<PreferenceStore::Entry>& entries) {
  // Clearing first drops keys the new entries lack, which would otherwise mix the old save into
  // the new one.
  store.DeleteAll();
  for (const PreferenceStore::Entry& e : entries) {
    if (e.isInt) {
      store.SetInt(e.key, e.intValue);
    } else {
      store.SetString(e.key, e.stringValue);
    }
  }
}

}  // namespace

std::string ImportRefusal(std::string_view unsavedReason) {
  return "No save can be imported: " + std::string(unsavedReason) + ". Your save is unchanged.";
}

std::string ExportSaveCode(const PreferenceStore& store) { return EncodeSaveCode(store.Entries()); }

std::string ExportPlayedSave(PreferenceStore& store, const LocalDateTime& now) {
  // Uses the reward's own pattern, because CalculateOfflinePoints pays nothing for a date it can't
  // parse.
  save_keys::LastPlayedDate().WriteText(store, FormatDateTime(now, OfflineMoneyReward::kDatePattern));
  store.Save();
  return ExportSaveCode(store);
}

bool ReadImportCode(std::string_view code, std::vector<PreferenceStore::Entry>* entries, std::string* error) {
  std::vector<PreferenceStore::Entry> read;
  if (!DecodeSaveCode(code, save_keys::CheckEntry, &read, error)) return false;
  // Without the version the game would start it as a new installation and
  // wipe it: such a code holds no game to carry over.
  bool started = false;
  for (const PreferenceStore::Entry& e : read) started = started || e.key == save_keys::AppVersion().name();
  if (!started) {
    *error = "The save code holds no started game.";
    return false;
  }
  *entries = std::move(read);
  return true;
}

SaveSummary SummarizeSave(const std::vector<PreferenceStore::Entry>& entries) {
  // Loading a memory store lets the usual SaveKey reads supply the defaults: a save without a
  // prestige level shows universe 1.
  MemoryStore view;
  view.Load(entries);
  SaveSummary s;
  s.money = DataController::ParseCoins(save_keys::PlayerCoins().ReadText(view)).value_or(0);
  for (int i = 0; i < save_keys::kUpgradeCount; ++i) s.levels[i] = save_keys::PowerUpLevel(i).ReadInt(view);
  s.universe = save_keys::PrestigeLevel().ReadInt(view);
  return s;
}

std::string DescribeSave(const SaveSummary& s, std::string_view decimalSeparator) {
  std::string levels;
  for (int i = 0; i < save_keys::kUpgradeCount; ++i) {
    if (i > 0) levels += " / ";
    levels += std::to_string(s.levels[i]);
  }
  return "Money " + TextFormatter::PrettyPrint(s.money, decimalSeparator) + "\nLevels " + levels + "\nUniverse " +
         std::to_string(s.universe);
}

bool ReplaceStore(PreferenceStore& store, const std::vector<PreferenceStore::Entry>& entries, std::string* error) {
  // Replaced in memory only, the import would be gone at the next start.
  if (const std::string why = store.unsavedReason(); !why.empty()) {
    *error = ImportRefusal(why);
    return false;
  }
  // The copy has to be taken before PutAll empties the store; it is the only way back when Save
  // fails.
  const std::vector<PreferenceStore::Entry> before = store.Entries();
  PutAll(store, entries);
  if (store.Save()) return true;
  // Restores memory only; this content reaches storage with the next successful Save.
  PutAll(store, before);
  *error = "The imported save could not be written; your save is unchanged.";
  return false;
}

}  // namespace eh
