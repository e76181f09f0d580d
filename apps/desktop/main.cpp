// horizon: the desktop game. Parses the flags, starts the scene data, and hands
// the game to the desktop back end through its hooks; with --scenario the
// simulator's runner plays the scenario on the window.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/desktop/desktop.h"
#include "backends/desktop/flags.h"
#include "save_file.h"
#include "session.h"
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
  if (!flags.exportSavePath.empty() || !flags.importSavePath.empty()) return eh::desktop::RunSaveFileFlag(flags);
  const std::string assets = eh::DefaultAssetsDir();
  eh::desktop::DesktopConfig config;
  config.flags = flags;
  eh::DataOverrides overrides;
  if (!eh::ParseDataOverrides(flags.sets, &overrides, &error)) {
    std::fprintf(stderr, "horizon: %s\n", error.c_str());
    return eh::kBadDataExitStatus;
  }
  std::vector<eh::sim::Command> commands;
  if (!flags.replayPath.empty() && !eh::desktop::SetUpReplay(flags.replayPath, &config, &overrides, &commands)) {
    return 1;
  }
  eh::GameData data;
  if (!eh::StartGameData(assets, overrides, &data, &error)) {
    std::fprintf(stderr, "horizon: %s\n", error.c_str());
    return eh::kBadDataExitStatus;
  }
  if (!flags.scenarioPath.empty() && !LoadScenario(flags.scenarioPath, &commands)) return 2;
  const std::string scriptName = flags.replayPath.empty() ? flags.scenarioPath : flags.replayPath;

  config.fontPath = assets + "/fonts/DejaVuSans.ttf";
  config.hooks.start = eh::GameStart(data);
  config.hooks.lowQuality = [] { return eh::GameQualityLevel() == 0; };
  // --quality: once the options exist (after the save check), switch them as
  // the options screen's button does.
  int pendingQuality = flags.quality.empty() ? -1 : (flags.quality == "high" ? 1 : 0);
  config.hooks.frameDone = [&pendingQuality](eh::Engine&) {
    if (pendingQuality >= 0 && eh::SetGameQualityLevel(pendingQuality)) pendingQuality = -1;
  };
  std::shared_ptr<eh::desktop::SessionRecording> recording;
  if (!flags.recordPath.empty()) recording = eh::desktop::SetUpRecording(&config);
  std::unique_ptr<eh::sim::ScenarioRunner> runner;  // outlives the script: a recording's last dump reads its counts
  if (!commands.empty()) {
    config.hooks.script = [&](eh::GameHost& host) {
      runner = std::make_unique<eh::sim::ScenarioRunner>(host, std::cout, std::cerr, scriptName);
      if (recording) eh::desktop::UseScriptStats(*recording, &runner->stats());
      return runner->Run(commands);
    };
  }
  return eh::desktop::RunDesktop(config);
}
