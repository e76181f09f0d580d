/*
 * Builds the table of saved keys and the typed access to the store. Each accessor fixes a name,
 * type, default and Big Bang rule; All collects them once, and Find, RemoveRunProgress and
 * CheckEntry work from that list. A key with an accessor but no entry in All can still be read and
 * written, yet the wipe passes it by and an import refuses it.
 */
#include "state/save_keys.h"

#include <cassert>
#include <utility>

#include "platform/prefs.h"

namespace eh {

namespace {
// Names for the last constructor argument, so that a key's definition shows whether a Big Bang
// keeps it.
constexpr bool kKept = true;
constexpr bool kRunProgress = false;
}  // namespace

SaveKey::SaveKey(std::string name, SaveType type, int intDefault, std::string textDefault,
                 bool keptByBigBang)
    : name_(std::move(name)),
      type_(type),
      intDefault_(intDefault),
      textDefault_(std::move(textDefault)),
      keptByBigBang_(keptByBigBang) {}

SaveKey SaveKey::Int(std::string name, int missing, bool keptByBigBang) {
  return SaveKey(std::move(name), SaveType::kInt, missing, std::string(), keptByBigBang);
}

SaveKey SaveKey::Text(std::string name, std::string missing, bool keptByBigBang) {
  return SaveKey(std::move(name), SaveType::kText, 0, std::move(missing), keptByBigBang);
}

int SaveKey::intDefault() const {
  // With asserts compiled out, a text key gives 0 here, the filler that Text passes.
  assert(type_ == SaveType::kInt && "intDefault of a text key");
  return intDefault_;
}

const std::string& SaveKey::textDefault() const {
  assert(type_ == SaveType::kText && "textDefault of an int key");
  return textDefault_;
}

bool SaveKey::IsIn(const PreferenceStore& store) const { return store.HasKey(name_); }

int SaveKey::ReadInt(const PreferenceStore& store) const {
  assert(type_ == SaveType::kInt && "ReadInt of a text key");
  return store.GetInt(name_, intDefault_);
}

std::string SaveKey::ReadText(const PreferenceStore& store) const {
  assert(type_ == SaveType::kText && "ReadText of an int key");
  return store.GetString(name_, textDefault_);
}

void SaveKey::WriteInt(PreferenceStore& store, int value) const {
  assert(type_ == SaveType::kInt && "WriteInt of a text key");
  store.SetInt(name_, value);
}

void SaveKey::WriteText(PreferenceStore& store, const std::string& value) const {
  assert(type_ == SaveType::kText && "WriteText of an int key");
  store.SetString(name_, value);
}

void SaveKey::Remove(PreferenceStore& store) const { store.DeleteKey(name_); }

namespace save_keys {

const SaveKey& PlayerCoins() {
  // Stored as text because the store's integers are 32-bit and the money is 64-bit.
  static const SaveKey key = SaveKey::Text("playerCoins", "0", kRunProgress);
  return key;
}

// Returned by value, since the name is built from the index at each call; the keys with fixed
// names are static objects made at first use.
SaveKey PowerUpLevel(int index) {
  return SaveKey::Int("powerUpLevel_" + std::to_string(index), 0, kRunProgress);
}

SaveKey PowerupProgressValue(int index) {
  return SaveKey::Int("powerupProgressValues_" + std::to_string(index), 0, kRunProgress);
}

const SaveKey& TutorialPhase() {
  static const SaveKey key = SaveKey::Int("tutorialPhase", 0, kKept);
  return key;
}

const SaveKey& PrestigeLevel() {
  static const SaveKey key = SaveKey::Int("prestigeLevel", 1, kKept);
  return key;
}

const SaveKey& LastUnlockedStage() {
  static const SaveKey key = SaveKey::Int("LastUnlockedStage", 0, kRunProgress);
  return key;
}

const SaveKey& LastPlayedDate() {
  // Being run progress, the date goes with a Big Bang; OnCreate of OfflineMoneyReward then reads
  // "today" and launches no reward.
  static const SaveKey key = SaveKey::Text("LastPlayedDate", "today", kRunProgress);
  return key;
}

const SaveKey& AppVersion() {
  // Must be kept: SaveVerifier takes a store that reads "empty" here for a new one and can delete
  // everything, options and prestige included.
  static const SaveKey key = SaveKey::Text("AppVersion", "empty", kKept);
  return key;
}

const SaveKey& QualityLevel() {
  static const SaveKey key = SaveKey::Int("qualityLevel", 1, kKept);
  return key;
}

const SaveKey& HapticsEnabled() {
  static const SaveKey key = SaveKey::Int("isHapticsEnabled", 1, kKept);
  return key;
}

const SaveKey& SoundEnabled() {
  static const SaveKey key = SaveKey::Int("isSoundEnabled", 1, kKept);
  return key;
}

const SaveKey& HasCheckedPerformance() {
  static const SaveKey key = SaveKey::Int("hasCheckedPerformance", 0, kKept);
  return key;
}

const std::vector<SaveKey>& All() {
  // Built once on the first call and never changed after, so the pointers Find returns stay valid.
  static const std::vector<SaveKey> table = [] {
    std::vector<SaveKey> keys{PlayerCoins()};
    for (int i = 0; i < kUpgradeCount; ++i) keys.push_back(PowerUpLevel(i));
    for (int i = 0; i < kUpgradeCount; ++i) keys.push_back(PowerupProgressValue(i));
    for (const SaveKey* key : {&TutorialPhase(), &PrestigeLevel(), &LastUnlockedStage(), &LastPlayedDate(),
                               &AppVersion(), &QualityLevel(), &HapticsEnabled(), &HasCheckedPerformance(),
                               &SoundEnabled()}) {
      keys.push_back(*key);
    }
    return keys;
  }();
  return table;
}

const SaveKey* Find(std::string_view name) {
  for (const SaveKey& key : All()) {
    if (key.name() == name) return &key;
  }
  return nullptr;
}

void RemoveRunProgress(PreferenceStore& store) {
  for (const SaveKey& key : All()) {
    if (!key.keptByBigBang()) key.Remove(store);
  }
}

bool CheckEntry(const PreferenceStore::Entry& entry, std::string* why) {
  const SaveKey* key = Find(entry.key);
  if (!key) {
    *why = "the key \"" + entry.key + "\"";
    return false;
  }
  const bool wantsInt = key->type() == SaveType::kInt;
  // A wrong type has to be refused because a later read would quietly fall back to the default:
  // playerCoins saved as a number would read as "0".
  if (entry.isInt != wantsInt) {
    *why = "the key \"" + entry.key + "\" holding " + (entry.isInt ? "a number" : "a text") + " instead of " +
           (wantsInt ? "a number" : "a text");
    return false;
  }
  return true;
}

}  // namespace save_keys
}  // namespace eh
