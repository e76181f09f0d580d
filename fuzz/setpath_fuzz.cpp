// --set PATH=JSON on the real scene data: the bytes up to the first '=' are the
// path, the rest the value's text, through the same override parser both
// programs use, then SetGameDataValue and (for one input in eight) the data
// check. Never crashes or throws; a refused path or value, and a document the
// check refuses, come with a reason; a value nested deeper than the limit is
// always refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "host/game_start.h"
#include "scenes/data_reader.h"
#include "scenes/scenes.h"
#include "scratch_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool check = (data[0] & 7) == 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return 0;
  eh::DataOverrides overrides;
  std::string error;
  if (!eh::ParseDataOverrides({{text.substr(0, eq), text.substr(eq + 1)}}, &overrides, &error)) {
    FUZZ_CHECK(!error.empty(), "a value refused without a reason");
    return 0;
  }
  fuzz::ScratchData& scratch = fuzz::ScratchData::Get();
  bool allSet = true;
  for (const auto& [path, value] : overrides) {
    error.clear();
    const bool set = scratch.Set(path, value, &error);
    FUZZ_CHECK(set || !error.empty(), "a path refused without a reason");
    if (eh::JsonDeeperThan(value, eh::kMaxValueDepth)) FUZZ_CHECK(!set, "a value nested too deep was set");
    if (!set) {
      allSet = false;
      break;
    }
  }
  if (allSet && check) {
    eh::GameData game;
    error.clear();
    const bool ok = eh::CheckGameData(scratch.doc(), &game, &error);
    FUZZ_CHECK(ok || error.rfind("assets/", 0) == 0, "a refusal that names no data file: %s", error.c_str());
  }
  scratch.Restore();
  return 0;
}
