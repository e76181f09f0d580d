#include "backends/web/local_storage.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdlib>

// Texts cross as UTF-8 bytes with an explicit length, never as C strings: a
// U+0000 anywhere in the stored text (another tab, a damaged copy) is kept.

// Returns a malloc'd copy of the text's UTF-8 bytes and its length in *size,
// or 0 when absent or unreadable.
EM_JS(char*, eh_local_storage_read, (const char* key, int* size), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    const bytes = new TextEncoder().encode(text);
    const out = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, out);
    HEAP32[size >> 2] = bytes.length;
    return out;
  } catch (e) {
    return 0;
  }
});

// Stores `size` UTF-8 bytes at `text`. Returns 0 on success, else a malloc'd reason.
EM_JS(char*, eh_local_storage_write, (const char* key, const char* text, int size), {
  try {
    const value = new TextDecoder().decode(HEAPU8.subarray(text, text + size));
    window.localStorage.setItem(UTF8ToString(key), value);
    return 0;
  } catch (e) {
    const why = String((e && e.name) || "Error") + ": " + String((e && e.message) || e);
    const length = lengthBytesUTF8(why) + 1;
    const out = _malloc(length);
    stringToUTF8(why, out, length);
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
  int size = 0;
  char* text = eh_local_storage_read(key.c_str(), &size);
  if (!text) return std::nullopt;
  std::string out(text, static_cast<std::size_t>(size));
  std::free(text);
  return out;
}

bool LocalStorage::Write(const std::string& key, const std::string& text, std::string* error) {
  char* why = eh_local_storage_write(key.c_str(), text.data(), static_cast<int>(text.size()));
  if (!why) return true;
  if (error) *error = why;
  std::free(why);
  return false;
}

void RequestPersistentStorage() { eh_request_persistent_storage(); }

}  // namespace eh::web
