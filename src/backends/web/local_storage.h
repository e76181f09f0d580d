// The browser's localStorage as the web store's key-value storage, and the
// one request for persistent storage (so the browser does not evict the save
// under storage pressure). Emscripten only.
#pragma once

#include "backends/web/web_store.h"

namespace eh::web {

class LocalStorage : public KeyValueStorage {
 public:
  std::optional<std::string> Read(const std::string& key) override;
  // False with the browser's reason when localStorage is missing, full
  // (QuotaExceededError) or refuses writes (some private modes).
  bool Write(const std::string& key, const std::string& text, std::string* error) override;
};

// Asks navigator.storage.persist() once, unless storage is already persistent;
// the answer is only logged to the console.
void RequestPersistentStorage();

}  // namespace eh::web
