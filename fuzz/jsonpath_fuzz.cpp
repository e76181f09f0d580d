// The scenario runner's path resolver and comparisons on a real dump (the game
// after a second of play, its store holding a key and a value that are not
// UTF-8): the bytes up to the first newline are the path, the rest an expected
// value as an `expect` line gives it. Never crashes or throws; a refused path
// says why; every value found and every expected value can be printed; an
// expectation the parser took nests no deeper than the limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless.h"
#include "fuzz_check.h"
#include "host/dump.h"
#include "scenes/data_reader.h"
#include "scenes/scenes.h"
#include "sim/json_path.h"
#include "sim/scenario.h"

namespace {

const eh::DumpJson& RealDump() {
  static const eh::DumpJson dump = [] {
    eh::GameData data;
    std::string error;
    FUZZ_CHECK(eh::LoadGameData(eh::DefaultAssetsDir(), &data, &error), "assets: %s", error.c_str());
    eh::HeadlessPlatform platform;
    eh::RegisterGameScenes(platform.engine(), data);
    platform.engine().LoadScene("First");
    platform.StepSeconds(1.0);
    platform.store().SetString("k\xff\xfe", "v\xc3(");
    return eh::BuildDump(eh::DumpSource::OfEngine(platform.engine()), eh::RunStats{});
  }();
  return dump;
}

std::string Text(const eh::sim::Json& v) { return v.dump(-1, ' ', false, eh::sim::Json::error_handler_t::replace); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t newline = text.find('\n');
  const std::string_view path = text.substr(0, newline);
  const std::string_view rest = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  eh::sim::Json found;
  std::string error;
  if (!eh::sim::ResolvePath(RealDump(), path, &found, &error)) {
    FUZZ_CHECK(!error.empty(), "a path refused without a reason");
    return 0;
  }
  (void)Text(found);
  // As the scenario parser takes an expect line: too deep is refused there.
  const std::string line = "expect " + std::string(path.empty() ? "money" : path) + " == " + std::string(rest);
  std::vector<eh::sim::Command> commands;
  eh::sim::ParseError parseError;
  if (!eh::sim::ParseScenario(line, &commands, &parseError) || commands.size() != 1) return 0;
  const eh::sim::Json& expected = commands[0].value;
  FUZZ_CHECK(!eh::JsonDeeperThan(expected, eh::kMaxValueDepth), "a value nested too deep was taken");
  for (int op = 0; op < 8; ++op) {
    std::string why;
    (void)eh::sim::CompareValues(found, static_cast<eh::sim::ExpectOp>(op), expected, &why);
  }
  (void)Text(expected);
  return 0;
}
