// The scene data checks. The first byte picks a mode:
//   0, 2: the rest parsed as JSON (comments allowed, as the loader does) and checked;
//   1:    the real assets/ document with a few values replaced, removed or copied,
//         steered by the rest of the bytes, then checked;
//   3:    the same, and a document that passes is played: the scenes registered,
//         "First" then "Main" run for a second on the headless back end.
// Never crashes or throws, and every rejection has a message naming a data file
// and a field ("assets/<file>.json: <path>: ..."): what the check lets through
// the scenes can build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backends/headless/headless.h"
#include "fuzz_bytes.h"
#include "fuzz_check.h"
#include "scenes/data_reader.h"
#include "scenes/scenes.h"

namespace {

using nlohmann::json;

json gAssets;  // the real document, read once

using fuzz::Bytes;

// A replacement value of any JSON type, biased towards the edges that checks miss.
json MakeValue(Bytes& b) {
  switch (b.Next() % 14) {
    case 0: return 0;
    case 1: return -1;
    case 2: return static_cast<int64_t>(b.Next()) - 128;
    case 3: return std::numeric_limits<int32_t>::max();
    case 4: return std::numeric_limits<int64_t>::min() + (b.Wide() & 0xFF);
    case 5: return static_cast<uint64_t>(b.Wide());
    case 6: return static_cast<double>(b.Wide()) / 4096.0;
    case 7: return 1e300 * ((b.Next() & 1) ? 1 : -1);
    case 8: return std::string();
    case 9: return std::string(b.Next() % 4, static_cast<char>('A' + b.Next() % 26));
    case 10: return b.Next() & 1;
    case 11: return nullptr;
    case 12: return json::array();
    default: return json::object();
  }
}

// Walks down from the root, each byte choosing a child; stops at a leaf or when told.
json* PickNode(json& root, Bytes& b, json** parent, std::string* key, size_t* index,
               std::string* path) {
  json* node = &root;
  *parent = nullptr;
  path->clear();
  const int depth = 1 + b.Next() % 8;
  for (int d = 0; d < depth; ++d) {
    if (node->is_object() && !node->empty()) {
      auto it = node->begin();
      std::advance(it, b.Next() % node->size());
      *parent = node;
      *key = it.key();
      *path += "." + it.key();
      node = &it.value();
    } else if (node->is_array() && !node->empty()) {
      *parent = node;
      key->clear();
      *index = b.Next() % node->size();
      *path += "[" + std::to_string(*index) + "]";
      node = &(*node)[*index];
    } else {
      break;
    }
  }
  return node;
}

// EH_FUZZ_SHOW=1 prints each edit, to see what a saved input does.
void Mutate(json& doc, Bytes& b) {
  static const bool show = std::getenv("EH_FUZZ_SHOW") != nullptr;
  const int edits = 1 + b.Next() % 4;
  for (int e = 0; e < edits && b.n > 0; ++e) {
    json* parent = nullptr;
    std::string key;
    size_t index = 0;
    std::string path;
    json* node = PickNode(doc, b, &parent, &key, &index, &path);
    const uint8_t kind = b.Next() % 5;
    if (show) std::fprintf(stderr, "edit %d at %s: kind %d, was %s\n", e, path.c_str(), kind,
                           node->dump().substr(0, 200).c_str());
    switch (kind) {
      case 0:  // remove the field or entry
        if (parent != nullptr && parent->is_object()) {
          parent->erase(key);
        } else if (parent != nullptr && parent->is_array()) {
          parent->erase(parent->begin() + static_cast<std::ptrdiff_t>(index));
        }
        break;
      case 1:  // copy a list entry (longer tables)
        if (parent != nullptr && parent->is_array()) parent->push_back(*node);
        break;
      case 2:  // an extra field
        if (node->is_object()) (*node)["x" + std::to_string(b.Next() % 3)] = MakeValue(b);
        break;
      case 3:  // nudge a number
        if (node->is_number_integer()) {
          // Wraps at the ends of the 64-bit range instead of overflowing.
          const uint64_t nudged = static_cast<uint64_t>(node->get<int64_t>()) +
                                  static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(b.Next())));
          *node = static_cast<int64_t>(nudged);
        } else if (node->is_number_float()) {
          *node = node->get<double>() * (static_cast<int8_t>(b.Next()) / 16.0);
        } else {
          *node = MakeValue(b);
        }
        break;
      default:
        *node = MakeValue(b);
        break;
    }
    if (show && kind != 0) std::fprintf(stderr, "  now %s\n", node->dump().substr(0, 200).c_str());
  }
}

void Check(const json& doc, bool play) {
  eh::GameData data;
  std::string error;
  if (eh::CheckGameData(doc, &data, &error)) {
    if (play) {
      eh::HeadlessPlatform platform;
      eh::RegisterGameScenes(platform.engine(), data);
      platform.engine().LoadScene("First");
      platform.Step(60);
    }
    return;
  }
  FUZZ_CHECK(!error.empty(), "rejected without a message");
  FUZZ_CHECK(error.rfind("assets", 0) == 0 && error.find(": ") != std::string::npos,
             "message does not name a file and a field: %s", error.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  if (!eh::ReadGameData(eh::DefaultAssetsDir(), &gAssets, &error)) {
    std::fprintf(stderr, "cannot read the assets: %s\n", error.c_str());
    std::abort();
  }
  eh::GameData data;
  if (!eh::CheckGameData(gAssets, &data, &error)) {
    std::fprintf(stderr, "the real assets fail their check: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}

// EH_FUZZ_GAMEDATA_MODE=json|edit|play keeps every input in one mode (a long run
// of the fast JSON mode, say); unset, the first byte chooses.
int ForcedMode() {
  static const int mode = [] {
    const char* m = std::getenv("EH_FUZZ_GAMEDATA_MODE");
    if (!m) return -1;
    const std::string_view v(m);
    return v == "json" ? 0 : v == "edit" ? 1 : v == "play" ? 3 : -1;
  }();
  return mode;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int forced = ForcedMode();
  const int mode = forced >= 0 ? forced : data[0] & 3;
  if ((mode & 1) == 0) {
    const json doc = json::parse(data + 1, data + size, nullptr, false, /*ignore_comments=*/true);
    if (!doc.is_discarded()) Check(doc, false);
    return 0;
  }
  json doc = gAssets;
  Bytes b{data + 1, size - 1};
  Mutate(doc, b);
  Check(doc, mode == 3);
  return 0;
}
