/*
 * Keeps a preference store as one string in a key-value storage. The constructor reads and parses
 * that string into entries, and Persist replaces it whole, under the same key.
 */
#include "backends/web/web_store.h"

#include <utility>

namespace eh::web {

KeyValueStorage::~KeyValueStorage() = default;

WebStore::WebStore(KeyValueStorage& storage, std::string key, Log* log)
    : storage_(storage), key_(std::move(key)) {
  SetLog(log);
  const std::optional<std::string> text = storage_.Read(key_);
  // Absent and empty text both mean a new store, so neither counts as damage or logs a warning.
  if (!text || text->empty()) return;
  ParseResult parsed = ParseStore(*text);
  if (!parsed.intact) {
    loadedDamaged_ = true;
    std::string kept = "; the damaged text could not be kept";
    std::string error;
    // The copy has to be taken here, because the next successful Persist overwrites the damaged
    // text under the main key.
    if (storage_.Write(key_ + ".damaged", *text, &error)) kept = "; the damaged text is kept under " + key_ + ".damaged";
    Warn("web store: the saved game in localStorage \"" + key_ + "\" is damaged (" + parsed.problem +
         "); starting from the " + std::to_string(parsed.entries.size()) + " entries that check out" + kept);
  }
  Load(std::move(parsed.entries), std::move(parsed.lost));
}

bool WebStore::Persist(const std::string& serialized) {
  std::string error;
  if (storage_.Write(key_, serialized, &error)) {
    writeFailing_ = false;
    return true;
  }
  // Once per run of failures: a full or private-mode storage fails every flush.
  if (!writeFailing_) {
    Warn("web store: could not save to localStorage \"" + key_ + "\" (" + error + "); the game goes on");
  }
  writeFailing_ = true;
  return false;
}

}  // namespace eh::web
