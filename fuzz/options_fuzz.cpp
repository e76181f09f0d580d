// The command lines of both programs: the bytes split at zero bytes into
// arguments go to horizon-sim's ParseOptions and horizon's ParseFlags, and the
// --set texts either program accepted to the data start-up's override parser
// and then onto the real scene data. Never crashes or throws; every rejection
// has a reason; accepted durations and numbers are in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/desktop/flags.h"
#include "fuzz_check.h"
#include "host/game_start.h"
#include "scenes/data_reader.h"
#include "scenes/scenes.h"
#include "scratch_data.h"
#include "sim/options.h"
#include "sim/scenario.h"

namespace {

void CheckReason(bool ok, const std::string& error) {
  if (ok) return;
  // (A reason quotes the argument it refuses, so it has a line break only when the argument has one.)
  FUZZ_CHECK(!error.empty(), "rejected without a reason");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"prog"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  const int argc = static_cast<int>(argv.size());

  eh::sim::SimOptions sim;
  std::string error;
  const bool simOk = eh::sim::ParseOptions(argc, argv.data(), &sim, &error);
  CheckReason(simOk, error);
  // (--help prints the usage and runs nothing, so a bot without a duration is fine beside it.)
  if (simOk && sim.hasBot && !sim.help) {
    FUZZ_CHECK(std::isfinite(sim.botSeconds) && sim.botSeconds > 0 && sim.botSeconds <= eh::sim::kMaxDurationSeconds,
               "bot duration %g", sim.botSeconds);
  }
  if (simOk) FUZZ_CHECK(sim.fps >= 3 && sim.fps <= 1000, "fps %d", sim.fps);

  eh::desktop::Flags flags;
  error.clear();
  const bool desktopOk = eh::desktop::ParseFlags(argc, argv.data(), &flags, &error);
  CheckReason(desktopOk, error);

  // The overrides, as both programs hand them to the data start-up.
  std::vector<std::pair<std::string, std::string>> texts = flags.sets;
  eh::DataOverrides overrides;
  error.clear();
  fuzz::ScratchData& scratch = fuzz::ScratchData::Get();
  if (desktopOk && eh::ParseDataOverrides(texts, &overrides, &error)) {
    for (const auto& [path, value] : overrides) {
      error.clear();
      CheckReason(scratch.Set(path, value, &error), error);
    }
    scratch.Restore();
  } else if (desktopOk) {
    CheckReason(false, error);
  }
  if (simOk) {
    for (const auto& [path, value] : sim.sets) {
      error.clear();
      CheckReason(scratch.Set(path, value, &error), error);
    }
    scratch.Restore();
  }
  return 0;
}
