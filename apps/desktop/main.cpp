// horizon: the desktop game. Parses the flags, starts the scene data, and hands
// the game to the desktop back end through its hooks; with --scenario the
// simulator's runner plays the scenario on the window.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/desktop/desktop.h"
#include "backends/desktop/flags.h"
#include "host/game_start.h"
#include "sim/runner.h"
#include "sim/scenario.h"

namespace {

// Reads and parses the scenario; false with the message printed.
bool LoadScenario(const std::string& path, std::vector<eh::sim::Command>* commands) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "horizon: cannot read the scenario %s\n", path.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  eh::sim::ParseError perr;
  if (!eh::sim::ParseScenario(text.str(), commands, &perr)) {
    std::fprintf(stderr, "horizon: %s:%d: %s\n", path.c_str(), perr.line, perr.message.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  eh::desktop::Flags flags;
  std::string error;
  if (!eh::desktop::ParseFlags(argc, argv, &flags, &error)) {
    std::fprintf(stderr, "horizon: %s\n", error.c_str());
    return 2;
  }
  if (flags.help) {
    std::fputs(eh::desktop::UsageText(), stdout);
    return 0;
  }
  if (flags.version) {
    std::printf("horizon %s\n", EH_APP_VERSION);
    return 0;
  }
  const std::string assets = eh::DefaultAssetsDir();
  eh::DataOverrides overrides;
  eh::GameData data;
  if (!eh::ParseDataOverrides(flags.sets, &overrides, &error) ||
      !eh::StartGameData(assets, overrides, &data, &error)) {
    std::fprintf(stderr, "horizon: %s\n", error.c_str());
    return eh::kBadDataExitStatus;
  }
  std::vector<eh::sim::Command> commands;
  if (!flags.scenarioPath.empty() && !LoadScenario(flags.scenarioPath, &commands)) return 2;

  eh::desktop::DesktopConfig config;
  config.flags = flags;
  config.fontPath = assets + "/fonts/DejaVuSans.ttf";
  config.hooks.start = eh::GameStart(data);
  config.hooks.lowQuality = [] { return eh::GameQualityLevel() == 0; };
  // --quality: once the options exist (after the save check), switch them as
  // the options screen's button does.
  int pendingQuality = flags.quality.empty() ? -1 : (flags.quality == "high" ? 1 : 0);
  config.hooks.frameDone = [&pendingQuality](eh::Engine&) {
    if (pendingQuality >= 0 && eh::SetGameQualityLevel(pendingQuality)) pendingQuality = -1;
  };
  if (!commands.empty()) {
    config.hooks.script = [&commands, &flags](eh::GameHost& host) {
      eh::sim::ScenarioRunner runner(host, std::cout, std::cerr, flags.scenarioPath);
      return runner.Run(commands);
    };
  }
  return eh::desktop::RunDesktop(config);
}
