// The game started from a save with arbitrary values: every saved key present
// or not, integers biased to the edges (±2^31, 0, ±1), money texts of any
// 64-bit value or any bytes, dates valid or not. The save goes through the
// store's text form (checksummed, so it loads intact), "First" and "Main" run
// for 600 frames with purchases, touches, a pause and a quit on the way.
// Never crashes, throws or runs into undefined behaviour (the fuzz build has
// UBSan), and the game is still in one of its scenes at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "fuzz_bytes.h"
#include "fuzz_check.h"
#include "platform/prefs.h"
#include "scenes/scenes.h"
#include "state/game_controller.h"
#include "state/save_keys.h"

namespace {

using fuzz::Bytes;

int EdgeInt(Bytes& b) {
  switch (b.Next() % 9) {
    case 0: return std::numeric_limits<int32_t>::max();
    case 1: return std::numeric_limits<int32_t>::min();
    case 2: return std::numeric_limits<int32_t>::max() - 1;
    case 3: return std::numeric_limits<int32_t>::min() + 1;
    case 4: return -1;
    case 5: return 0;
    case 6: return static_cast<int>(b.Next() % 40);
    case 7: return -static_cast<int>(b.Next() % 40);
    default: return static_cast<int32_t>(static_cast<uint32_t>(b.Wide()));
  }
}

std::string MoneyText(Bytes& b) {
  switch (b.Next() % 6) {
    case 0: return std::to_string(std::numeric_limits<int64_t>::max());
    case 1: return std::to_string(std::numeric_limits<int64_t>::min());
    case 2: return std::to_string(b.Wide());
    case 3: return std::to_string(b.Next());
    default: {
      std::string s(b.Next() % 24, '\0');
      for (char& c : s) c = static_cast<char>(b.Next());
      return s;
    }
  }
}

std::string DateText(Bytes& b) {
  static const char* const kDates[] = {"2024/12/31 12:00", "0001/01/01 00:00", "9999/12/31 23:59",
                                       "2025/01/01 11:59", "2025/01/01 12:00", "1970/01/01 00:00",
                                       "2025/02/29 10:00", "today"};
  const uint8_t pick = b.Next();
  if (pick < 200) return kDates[pick % 8];
  std::string s(b.Next() % 20, '\0');
  for (char& c : s) c = static_cast<char>(b.Next());
  return s;
}

// The save: each key of the table present or not, of its type or (rarely) the other.
std::vector<eh::PreferenceStore::Entry> MakeSave(Bytes& b) {
  std::vector<eh::PreferenceStore::Entry> entries;
  for (const eh::SaveKey& key : eh::save_keys::All()) {
    const uint8_t how = b.Next();
    if (how % 4 == 0) continue;
    eh::PreferenceStore::Entry e;
    e.key = key.name();
    const bool text = key.name() == "playerCoins" || key.name() == "LastPlayedDate" || key.name() == "AppVersion";
    e.isInt = how % 16 == 15 ? text : !text;
    if (e.isInt) {
      e.intValue = EdgeInt(b);
    } else if (key.name() == "LastPlayedDate") {
      e.stringValue = DateText(b);
    } else if (key.name() == "AppVersion") {
      e.stringValue = "1.0";
    } else {
      e.stringValue = MoneyText(b);
    }
    entries.push_back(std::move(e));
  }
  // Written in key order, as a store writes it.
  std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.key < y.key; });
  return entries;
}

const eh::GameData& Assets() {
  static eh::GameData data;
  static bool loaded = [] {
    std::string error;
    const bool ok = eh::LoadGameData(eh::DefaultAssetsDir(), &data, &error);
    FUZZ_CHECK(ok, "assets: %s", error.c_str());
    return ok;
  }();
  (void)loaded;
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes b{data, size};
  const std::vector<eh::PreferenceStore::Entry> save = MakeSave(b);
  const eh::ParseResult parsed = eh::ParseStore(eh::SerializeStore(save));
  FUZZ_CHECK(parsed.intact, "a written save does not load: %s", parsed.problem.c_str());

  eh::MemoryStore store;
  store.Load(parsed.entries);
  eh::HeadlessOptions options;
  options.store = &store;
  options.seed = b.Next();
  eh::HeadlessPlatform platform(options);
  eh::RegisterGameScenes(platform.engine(), Assets());
  platform.engine().LoadScene("First");

  for (int frame = 0; frame < 600; ++frame) {
    const uint8_t act = frame % 20 == 0 ? b.Next() : 0;
    if (act % 8 == 1) {
      platform.touches().Down(0, eh::Vec2(static_cast<float>(b.Next()) * 4.f, static_cast<float>(b.Next()) * 7.f));
    } else if (act % 8 == 2) {
      platform.touches().Up(0);
    } else if (act % 8 == 3 && eh::GameController::instance) {
      eh::GameController::instance->BuyPowerUp(b.Next() % 3);
    } else if (act % 8 == 4) {
      platform.engine().Pause(true);
      platform.Step(1);
      platform.engine().Pause(false);
    }
    platform.Step(1);
  }
  const std::string scene = platform.engine().scene().name();
  FUZZ_CHECK(scene == "Main" || scene == "BigBangReload", "the game ended up in scene \"%s\"", scene.c_str());
  platform.engine().Quit();
  return 0;
}
