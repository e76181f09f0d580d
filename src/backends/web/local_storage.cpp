#include "backends/web/local_storage.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdlib>

// The store text is ASCII (SerializeStore escapes every other byte), so UTF-8
// and the UTF-16 strings of localStorage round-trip it unchanged.

// Returns a malloc'd copy of the text, or 0 when absent or unreadable.
EM_JS(char*, eh_local_storage_read, (const char* key), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

// Returns 0 on success, else a malloc'd reason.
EM_JS(char*, eh_local_storage_write, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 0;
  } catch (e) {
    const why = String((e && e.name) || "Error") + ": " + String((e && e.message) || e);
    const size = lengthBytesUTF8(why) + 1;
    const out = _malloc(size);
    stringToUTF8(why, out, size);
    return out;
  }
});

EM_JS(void, eh_request_persistent_storage, (), {
  const s = navigator.storage;
  if (!s || !s.persist) return;
  const ask = () => s.persist().then((granted) => {
    console.info("Event Horizon: persistent storage " + (granted ? "granted" : "not granted"));
  });
  (s.persisted ? s.persisted() : Promise.resolve(false))
      .then((already) => already ? undefined : ask())
      .catch(() => {});
});

namespace eh::web {

std::optional<std::string> LocalStorage::Read(const std::string& key) {
  char* text = eh_local_storage_read(key.c_str());
  if (!text) return std::nullopt;
  std::string out(text);
  std::free(text);
  return out;
}

bool LocalStorage::Write(const std::string& key, const std::string& text, std::string* error) {
  char* why = eh_local_storage_write(key.c_str(), text.c_str());
  if (!why) return true;
  if (error) *error = why;
  std::free(why);
  return false;
}

void RequestPersistentStorage() { eh_request_persistent_storage(); }

}  // namespace eh::web
