// The browser's localStorage as the web store reads and writes it, run under
// Node.js with a stand-in localStorage (a Map behind the same calls). Texts go
// across whole: a U+0000 at the start or in the middle is kept, both ways.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <string>

#include "backends/web/local_storage.h"
#include "platform/log.h"

EM_JS(void, eh_test_install_storage, (), {
  const items = new Map();
  globalThis.window = globalThis.window || {};
  window.localStorage = {
    getItem: function(k) { return items.has(k) ? items.get(k) : null; },
    setItem: function(k, v) { items.set(k, String(v)); },
    removeItem: function(k) { items.delete(k); }
  };
});

EM_JS(void, eh_test_put_raw, (const char* key, const char* jsonText), {
  window.localStorage.setItem(UTF8ToString(key), JSON.parse(UTF8ToString(jsonText)));
});

EM_JS(int, eh_test_js_length, (const char* key), {
  return window.localStorage.getItem(UTF8ToString(key)).length;
});

namespace eh::web {
namespace {

// Puts a JS string given as JSON text under key, as another tab could.
void PutRaw(const char* key, const char* jsonText) { eh_test_put_raw(key, jsonText); }
int JsLength(const char* key) { return eh_test_js_length(key); }
void InstallStandInStorage() { eh_test_install_storage(); }

TEST(LocalStorage, ZeroCodeUnitsSurviveTheRoundTrip) {
  InstallStandInStorage();
  LocalStorage storage;
  const std::string texts[] = {std::string("\0start", 6), std::string("mid\0dle", 7), std::string("end\0", 4),
                               "caf\xc3\xa9 plain"};
  for (const std::string& t : texts) {
    std::string error;
    ASSERT_TRUE(storage.Write("k", t, &error)) << error;
    EXPECT_EQ(storage.Read("k").value_or("<none>"), t);
  }
  EXPECT_EQ(JsLength("k"), 10);  // "café plain": the bytes were decoded as UTF-8
  EXPECT_FALSE(storage.Read("absent").has_value());
}

TEST(LocalStorage, ASaveStartingWithAZeroIsDamageKeptWholeNotNoSave) {
  InstallStandInStorage();
  PutRaw("eventhorizon.store", "\"\\u0000EHPREFS 1\\nrest\"");
  LocalStorage storage;
  Log log;
  WebStore store(storage, "eventhorizon.store", &log);
  EXPECT_TRUE(store.loadedDamaged());
  EXPECT_EQ(log.WarningCount(), 1u);
  EXPECT_EQ(JsLength("eventhorizon.store.damaged"), 15);
  EXPECT_EQ(storage.Read("eventhorizon.store.damaged").value_or(""), std::string("\0EHPREFS 1\nrest", 15));
}

}  // namespace
}  // namespace eh::web
