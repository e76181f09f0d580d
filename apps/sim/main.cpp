// horizon-sim: runs the game's real scenes on the headless back end, driven by
// a scenario file or a bot. See docs/horizon-sim.md or `horizon-sim --help`.
// Exit status: 0 success, 1 a scenario line failed, 2 bad options or scene data.
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>

#include "backends/common/file_store.h"
#include "backends/common/wav_writer.h"
#include "host/game_start.h"
#include "host/headless_host.h"
#include "platform/sound_bank.h"
#include "sim/balance.h"
#include "sim/options.h"
#include "sim/runner.h"
#include "sim/scenario.h"
#include "state/save_code.h"
#include "state/save_keys.h"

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

// A scenario's own "# options:" lines (a recorded session's seed, clock,
// screen, store) count as if given first on the command line, so the command
// line still wins. False with the options line at fault.
bool ApplyScenarioOptions(const std::string& text, int argc, char** argv, eh::sim::SimOptions* opts,
                          eh::sim::ParseError* error) {
  using namespace eh::sim;
  std::vector<std::string> words;
  std::vector<int> lines;
  if (!ReadScenarioOptions(text, &words, &lines, error)) return false;
  if (words.empty()) return true;
  std::string why;
  std::vector<const char*> own = {argv[0]};
  for (const auto& w : words) own.push_back(w.c_str());
  own.push_back("-");
  SimOptions alone;
  if (!ParseOptions(static_cast<int>(own.size()), own.data(), &alone, &why)) {
    *error = {lines.front(), "bad options: " + why};
    return false;
  }
  std::vector<eh::PreferenceStore::Entry> entries;
  if (!alone.saveCode.empty() && !eh::DecodeSaveCode(alone.saveCode, eh::save_keys::CheckEntry, &entries, &why)) {
    int line = lines.front();
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "--save-code") line = lines[i + 1];
    }
    *error = {line, "bad options: --save-code: " + why};
    return false;
  }
  std::vector<const char*> all(own.begin(), own.end() - 1);
  for (int i = 1; i < argc; ++i) all.push_back(argv[i]);
  if (!ParseOptions(static_cast<int>(all.size()), all.data(), opts, &why)) {
    *error = {lines.front(), "bad options: " + why};
    return false;
  }
  return true;
}

// --save-code: the store holds the exported save before the application starts.
bool LoadSaveCode(const std::string& code, eh::PreferenceStore& store, std::string* error) {
  std::vector<eh::PreferenceStore::Entry> entries;
  if (!eh::DecodeSaveCode(code, eh::save_keys::CheckEntry, &entries, error)) return false;
  store.Load(std::move(entries));
  if (!store.Save()) {
    *error = "the store could not be written";
    return false;
  }
  return true;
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
    if (!ParseScenario(text, &commands, &pe) || !ApplyScenarioOptions(text, argc, argv, &opts, &pe)) {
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

  eh::WavWriter wav;
  if (!opts.wavPath.empty() && !wav.Open(opts.wavPath, 2, eh::SoundBank::kSampleRate)) {
    std::cerr << "horizon-sim: cannot write '" << opts.wavPath << "'\n";
    return 2;
  }

  eh::HostConfig config;
  config.seed = opts.seed;
  config.fps = opts.fps;
  config.clock = opts.clock;
  config.memoryMB = opts.memoryMB;
  config.separator = opts.separator;
  config.version = opts.version;
  config.storePath = opts.storePath;
  config.screenWidth = opts.screenWidth;
  config.screenHeight = opts.screenHeight;
  config.start = eh::GameStart(data);
  if (wav.open()) config.audioOut = [&wav](std::span<const float> samples) { wav.Write(samples); };
  eh::HeadlessHost host(config);
  // Two programs on one save would undo each other's progress.
  if (const auto* file = dynamic_cast<const eh::FileStore*>(&host.store());
      file != nullptr && file->status() == eh::FileStore::Status::kInUse) {
    std::cerr << "horizon-sim: " << file->problem() << "\n";
    return 2;
  }

  if (!opts.saveCode.empty() && !LoadSaveCode(opts.saveCode, host.store(), &error)) {
    std::cerr << "horizon-sim: --save-code: " << error << "\n";
    return 2;
  }

  ScenarioRunner runner(host, std::cout, std::cerr, source);
  if (report.is_open()) runner.stats().SetReport(&report);
  host.Launch();
  int status = runner.Run(commands);
  if (status == 0 && opts.hasBot) status = runner.RunBot(opts.bot, opts.botSeconds);
  // The application quits at the end of the run, flushing the store.
  if (host.running()) host.Quit();
  if (wav.open() && !wav.Close()) {
    std::cerr << "horizon-sim: cannot write '" << opts.wavPath << "'\n";
    return status != 0 ? status : 2;
  }
  return status;
}
