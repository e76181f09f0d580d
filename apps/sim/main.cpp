// horizon-sim: runs the game's real scenes on the headless back end, driven by
// a scenario file or a bot. See docs/horizon-sim.md or `horizon-sim --help`.
// Exit status: 0 success, 1 a scenario line failed, 2 bad options or scene data.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "backends/common/file_store.h"
#include "host/game_start.h"
#include "host/headless_host.h"
#include "sim/balance.h"
#include "sim/options.h"
#include "sim/runner.h"
#include "sim/scenario.h"

namespace {

bool ReadAll(const std::string& path, std::string* out) {
  if (path == "-") {
    out->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace eh::sim;
  if (argc > 1 && std::string(argv[1]) == "balance") return RunBalance(argc - 1, argv + 1);
  SimOptions opts;
  std::string error;
  if (!ParseOptions(argc, argv, &opts, &error)) {
    std::cerr << "horizon-sim: " << error << "\n";
    return 2;
  }
  if (opts.help) {
    std::cout << UsageText();
    return 0;
  }

  std::vector<Command> commands;
  const std::string source = opts.scenarioPath == "-" ? "<stdin>" : opts.scenarioPath;
  if (!opts.scenarioPath.empty()) {
    std::string text;
    if (!ReadAll(opts.scenarioPath, &text)) {
      std::cerr << "horizon-sim: cannot read scenario '" << opts.scenarioPath << "'\n";
      return 2;
    }
    ParseError pe;
    if (!ParseScenario(text, &commands, &pe)) {
      std::cerr << source << ":" << pe.line << ": " << pe.message << "\n";
      return 1;
    }
  }

  // The scene data is read and checked before the store is touched.
  eh::GameData data;
  if (!eh::StartGameData(eh::DefaultAssetsDir(), opts.sets, &data, &error)) {
    std::cerr << "horizon-sim: " << error << "\n";
    return eh::kBadDataExitStatus;
  }

  std::ofstream report;
  if (!opts.reportPath.empty()) {
    report.open(opts.reportPath, std::ios::binary | std::ios::trunc);
    if (!report) {
      std::cerr << "horizon-sim: cannot write report '" << opts.reportPath << "'\n";
      return 2;
    }
  }

  eh::HostConfig config;
  config.seed = opts.seed;
  config.fps = opts.fps;
  config.clock = opts.clock;
  config.memoryMB = opts.memoryMB;
  config.separator = opts.separator;
  config.version = opts.version;
  config.storePath = opts.storePath;
  config.registerScenes = [&data](eh::Engine& engine) { eh::RegisterGameScenes(engine, data); };
  config.firstScene = "First";
  eh::HeadlessHost host(config);
  // Two programs on one save would undo each other's progress.
  if (const auto* file = dynamic_cast<const eh::FileStore*>(&host.store());
      file != nullptr && file->status() == eh::FileStore::Status::kInUse) {
    std::cerr << "horizon-sim: " << file->problem() << "\n";
    return 2;
  }

  ScenarioRunner runner(host, std::cout, std::cerr, source);
  if (report.is_open()) runner.stats().SetReport(&report);
  host.Launch();
  int status = runner.Run(commands);
  if (status == 0 && opts.hasBot) status = runner.RunBot(opts.bot, opts.botSeconds);
  // The application quits at the end of the run, flushing the store.
  if (host.running()) host.Quit();
  return status;
}
