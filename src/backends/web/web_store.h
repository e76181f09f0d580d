// The web page's preference store: the whole store as SerializeStore text (with
// its checksums) under one key of a key-value storage, written on every Save.
// The storage is an interface so the store's logic is tested natively; in the
// browser it is the page's localStorage (local_storage.h).
#pragma once

#include <optional>
#include <string>

#include "platform/prefs.h"

namespace eh::web {

// One string per key. Implementations never throw.
class KeyValueStorage {
 public:
  virtual ~KeyValueStorage();
  // The text under key; nullopt when absent or when the storage can't be read.
  [[nodiscard]] virtual std::optional<std::string> Read(const std::string& key) = 0;
  // Replaces the text under key; false with a reason (quota, private mode...).
  virtual bool Write(const std::string& key, const std::string& text, std::string* error) = 0;
};

class WebStore : public PreferenceStore {
 public:
  // Loads what `storage` holds under `key` at once (nothing = empty store). A
  // damaged text is kept under "<key>.damaged", one warning is logged, and the
  // store starts from the entries that still check out. `storage` and `log`
  // (may be null) are not owned and must outlive the store.
  WebStore(KeyValueStorage& storage, std::string key, Log* log);

  [[nodiscard]] const std::string& key() const { return key_; }
  // True when the text found at construction was damaged.
  [[nodiscard]] bool loadedDamaged() const { return loadedDamaged_; }

 protected:
  // Writes the text. A failed write logs a warning (once until a write works
  // again) and the game goes on; the store stays dirty, so the next Save retries.
  bool Persist(const std::string& serialized) override;

 private:
  KeyValueStorage& storage_;
  std::string key_;
  bool loadedDamaged_ = false;
  bool writeFailing_ = false;
};

}  // namespace eh::web
