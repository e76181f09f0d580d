// The web store's reader: any text under the save's key of a stand-in
// localStorage (zero bytes and all). Never crashes; a text is damaged exactly
// when it does not parse intact; the damaged copy is the whole text; the store
// holds what the parser kept, and its next save parses back intact.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "backends/web/web_store.h"
#include "fuzz_check.h"
#include "platform/prefs.h"

namespace {

class StandIn : public eh::web::KeyValueStorage {
 public:
  std::map<std::string, std::string> items;
  std::optional<std::string> Read(const std::string& key) override {
    auto it = items.find(key);
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
  bool Write(const std::string& key, const std::string& text, std::string*) override {
    items[key] = text;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  StandIn storage;
  storage.items["save"] = text;
  eh::web::WebStore store(storage, "save", nullptr);
  const eh::ParseResult parsed = eh::ParseStore(text);
  const bool damaged = !text.empty() && !parsed.intact;
  FUZZ_CHECK(store.loadedDamaged() == damaged, "damaged %d but the parse says intact %d", store.loadedDamaged(),
             parsed.intact);
  if (damaged) {
    FUZZ_CHECK(storage.items["save.damaged"] == text, "the damaged copy is not the whole text");
  }
  if (!text.empty()) {
    FUZZ_CHECK(store.Entries().size() == parsed.entries.size(), "kept %zu of %zu entries", store.Entries().size(),
               parsed.entries.size());
  }
  FUZZ_CHECK(store.Save(), "a save to the stand-in failed");
  const eh::ParseResult again = eh::ParseStore(storage.items["save"]);
  FUZZ_CHECK(again.intact && again.entries.size() == store.Entries().size(), "the next save does not load back");
  return 0;
}
