/*
 * Runs the same bot game for every pairing of seed and grid value and gathers the results into one
 * table and one chart. Options are parsed first, then each grid value is turned into simulator
 * options and loaded data, so bad input ends the command before any play. The runs are handed to
 * RunInChildren, which passes each result back as encoded text to be decoded into its own slot. A
 * failed run keeps its slot and is reported, while the files are still written for the whole set.
 */
#include "sim/balance.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/child_runs.h"
#include "host/game_start.h"
#include "host/headless_host.h"
#include "sim/balance_report.h"
#include "sim/options.h"
#include "sim/runner.h"
#include "sim/scenario.h"
#include "stages/object_spawn_manager.h"

namespace eh::sim {
namespace {

struct BalanceOptions {
  BalanceSetup setup;
  std::vector<std::string> sets;  // PATH=JSON, in order
  std::string outDir;
  // 0 means not given, since the parser accepts nothing below 1; ParseBalance then replaces it
  // with the number of usable cores.
  int jobs = 0;
  bool help = false;
};

// Splits "1,[2,3],\"a,b\"" at the commas outside brackets and strings.
std::vector<std::string> SplitValues(const std::string& text) {
  // For the text 1,[2,3],"a,b" the comma after 1 splits at depth 0, the one inside the brackets is
  // kept at depth 1, and the one inside the quotes is kept because `quoted` is set. The result is
  // three pieces, with brackets and quotes left in so that each remains JSON.
  std::vector<std::string> out;
  std::string cur;
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Copies an escaped character together with its backslash, so that \" inside a string does not
    // end the string and expose its later commas.
    if (quoted && c == '\\' && i + 1 < text.size()) {
      cur += c;
      cur += text[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '[' || c == '{')) ++depth;
    if (!quoted && (c == ']' || c == '}')) --depth;
    if (!quoted && depth == 0 && c == ',') {
      out.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  // The last piece has no comma after it, so it is added here. Empty text therefore gives one
  // empty piece, and a trailing comma gives an empty last one, which ParseGrid rejects.
  out.push_back(cur);
  return out;
}

bool TakeValue(int argc, const char* const* argv, int* i, const std::string& name, std::string* value,
               std::string* error) {
  // Moves the caller's index onto the value, so the loop in ParseBalance steps past both: with the
  // option at 1 and its value at 2, parsing resumes at 3. The value is taken as it stands, even
  // when it begins with dashes.
  if (*i + 1 >= argc) {
    *error = "option " + name + " needs a value";
    return false;
  }
  *value = argv[++*i];
  return true;
}

bool ParseGrid(const std::string& value, BalanceSetup* setup, std::string* error) {
  // Splits at the first '=' only, so a later one stays part of the values. A missing '=', an empty
  // path and an empty value list are all refused.
  const size_t eq = value.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
    *error = "--grid: expected PATH=V1,V2,..., got '" + value + "'";
    return false;
  }
  setup->gridPath = value.substr(0, eq);
  setup->gridValues = SplitValues(value.substr(eq + 1));
  for (const auto& v : setup->gridValues) {
    if (v.empty()) {
      *error = "--grid: an empty value in '" + value + "'";
      return false;
    }
  }
  return true;
}

bool ParseOne(int argc, const char* const* argv, int* i, BalanceOptions* o, std::string* error) {
  std::string name = argv[*i], value;
  // The assignment also yields the true that reports success.
  if (name == "--help" || name == "-h") return o->help = true;
  // Unknown names are refused before a value is asked for, so a mistyped last option is reported
  // as unknown rather than as lacking a value.
  if (name != "--seeds" && name != "--bot" && name != "--for" && name != "--set" && name != "--grid" &&
      name != "--out" && name != "--jobs") {
    *error = "balance: unknown option '" + name + "' (see balance --help)";
    return false;
  }
  if (!TakeValue(argc, argv, i, name, &value, error)) return false;
  int64_t n = 0;
  if (name == "--seeds" || name == "--jobs") {
    // The upper bound also keeps the narrowing to int below lossless.
    if (!ParseInt64(value, &n) || n < 1 || n > 100000) {
      *error = name + ": expected a whole number from 1 to 100000, got '" + value + "'";
      return false;
    }
    (name == "--seeds" ? o->setup.seeds : o->jobs) = static_cast<int>(n);
  } else if (name == "--bot") {
    o->setup.bot = value;
  } else if (name == "--for") {
    if (!ParseDuration(value, &o->setup.seconds) || !(o->setup.seconds > 0)) {
      *error = "--for: expected a duration like 2h or 90m, got '" + value + "'";
      return false;
    }
  } else if (name == "--set") {
    // Repeated --set options accumulate in order, whereas a repeated --grid replaces the earlier
    // one.
    o->sets.push_back(value);
  } else if (name == "--grid") {
    return ParseGrid(value, &o->setup, error);
  } else {
    o->outDir = value;
  }
  return true;
}

bool ParseBalance(int argc, const char* const* argv, BalanceOptions* o, std::string* error) {
  // Defaults go in before the loop, so any option given overwrites them.
  o->setup.bot = "greedy";
  o->setup.seeds = 8;
  o->setup.seconds = 7200;
  for (int i = 1; i < argc; ++i) {
    if (!ParseOne(argc, argv, &i, o, error)) return false;
  }
  // Help waives the required --out, but only after the whole line has parsed: a bad option beside
  // --help is still an error.
  if (o->help) return true;
  if (o->outDir.empty()) {
    *error = "balance: --out DIR is required";
    return false;
  }
  if (o->jobs == 0) o->jobs = UsableCores();
  return true;
}

// The options one run would get from horizon-sim's own parser (so --set and
// --bot are checked exactly as there).
bool RunOptions(const BalanceOptions& o, uint64_t seed, const std::string& grid, SimOptions* out,
                std::string* error) {
  std::vector<std::string> args = {"horizon-sim", "--seed", std::to_string(seed), "--bot", o.setup.bot,
                                   "--for", std::to_string(o.setup.seconds)};
  for (const auto& s : o.sets) args.insert(args.end(), {"--set", s});
  // The grid's value becomes one more --set, placed after the user's own. Without a grid the path
  // is empty and nothing is added.
  if (!o.setup.gridPath.empty()) args.insert(args.end(), {"--set", o.setup.gridPath + "=" + grid});
  // The pointers refer into the strings of `args`, so they are collected only once that vector is
  // complete; growing it afterwards could leave them dangling.
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

bool LoadData(const SimOptions& opts, GameData* data, std::string* error) {
  return StartGameData(DefaultAssetsDir(), opts.sets, data, error);
}

// Plays one run in this process: the bot for the whole duration, the report
// rows kept, and the first moment each stage index came up.
BalanceRun PlayRun(const SimOptions& opts, const GameData& data, const std::string& grid) {
  BalanceRun run;
  run.seed = opts.seed;
  run.grid = grid;
  HostConfig config;
  config.seed = opts.seed;
  config.version = opts.version;
  config.start = GameStart(data);
  HeadlessHost host(config);
  // The runner writes into these string streams, so its output stays off the console and the
  // report can be parsed from memory afterwards.
  std::ostringstream sink, errors, report;
  ScenarioRunner runner(host, sink, errors, "balance");
  runner.stats().SetReport(&report);
  // The handler already installed is copied and called first, so that adding the stage check does
  // not displace it.
  const auto observe = host.afterFrame;
  host.afterFrame = [&] {
    observe();
    if (ObjectSpawnManager* sm = ObjectSpawnManager::instance.get()) {
      const int s = sm->GetCurrentStageIndex();
      if (s >= 0) {
        // New entries start at -1, meaning not reached, and only a negative entry is filled, so
        // the first time stands. If stage 0 is followed directly by stage 2, entry 1 stays at -1.
        if (run.stageAt.size() <= static_cast<size_t>(s)) run.stageAt.resize(static_cast<size_t>(s) + 1, -1);
        if (run.stageAt[static_cast<size_t>(s)] < 0) run.stageAt[static_cast<size_t>(s)] = host.playSeconds();
      }
    }
  };
  host.Launch();
  const int status = runner.RunBot(opts.bot, opts.botSeconds);
  if (host.running()) host.Quit();
  std::string error;
  // The rows are parsed only after a run that ended with status 0. Otherwise the failure text is
  // what the runner wrote to `errors`; for a parse failure it is the parser's message.
  run.ok = status == 0 && ParseReportRows(report.str(), &run.samples, &error);
  run.failure = status != 0 ? errors.str() : error;
  run.firstBossAt = runner.stats().firstBossAt;
  run.firstBigBangAt = runner.stats().firstBigBangAt;
  run.finalMoney = run.samples.empty() ? 0 : run.samples.back().money;
  return run;
}

void Progress(int done, int total) {
  // Integer division rounds the bar down: 3 of 8 runs fill 3 * 30 / 8 = 11 of 30 cells. A total of
  // zero shows a full bar and avoids dividing by zero.
  const int width = 30, filled = total ? done * width / total : width;
  // The carriage return redraws the same line; the newline comes only with the last run, so later
  // messages start on a line of their own.
  std::cerr << "\rbalance: [" << std::string(static_cast<size_t>(filled), '#')
            << std::string(static_cast<size_t>(width - filled), '.') << "] " << done << '/' << total << " runs"
            << (done == total ? "\n" : "") << std::flush;
}

bool WriteFiles(const BalanceOptions& o, const std::vector<BalanceRun>& runs, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(o.outDir, ec);
  if (ec) {
    *error = "balance: cannot make '" + o.outDir + "': " + ec.message();
    return false;
  }
  std::ofstream csv(o.outDir + "/runs.csv", std::ios::binary | std::ios::trunc);
  WriteRunsCsv(csv, o.setup, runs);
  std::ofstream svg(o.outDir + "/report.svg", std::ios::binary | std::ios::trunc);
  WriteReportSvg(svg, o.setup, runs);
  // Closing before the check flushes buffered data, so a write that fails only at that point is
  // caught as well as a failed open.
  csv.close();
  svg.close();
  if (!csv || !svg) {
    *error = "balance: cannot write the report into '" + o.outDir + "'";
    return false;
  }
  return true;
}

}  // namespace

int RunBalance(int argc, const char* const* argv) {
  BalanceOptions o;
  std::string error;
  if (!ParseBalance(argc, argv, &o, &error)) {
    std::cerr << "horizon-sim: " << error << "\n";
    return 2;
  }
  if (o.help) {
    std::cout << BalanceUsageText();
    return 0;
  }
  // Every grid value's data is read and checked before any run starts.
  const std::vector<std::string> grids = o.setup.gridValues.empty() ? std::vector<std::string>{""} : o.setup.gridValues;
  std::vector<SimOptions> runOpts;
  std::vector<GameData> data(grids.size());
  // One pass per grid value, parsed with seed 1 as a placeholder. The options are then copied for
  // each seed, which puts all seeds of one grid value side by side in `runOpts`.
  for (size_t g = 0; g < grids.size(); ++g) {
    SimOptions opts;
    if (!RunOptions(o, 1, grids[g], &opts, &error) || !LoadData(opts, &data[g], &error)) {
      std::cerr << "horizon-sim: " << error << "\n";
      return 2;
    }
    for (int s = 1; s <= o.setup.seeds; ++s) runOpts.push_back(opts), runOpts.back().seed = static_cast<uint64_t>(s);
  }
  const int total = static_cast<int>(runOpts.size());
  std::vector<BalanceRun> runs(runOpts.size());
  int finished = 0;
  Progress(0, total);
  // Dividing a run's index by the seed count gives its grid value: with 8 seeds, run 11 uses
  // grids[1], and its seed is 4. This depends on the order in which `runOpts` was filled.
  RunInChildren(
      total, o.jobs,
      [&](int i) { return EncodeRun(PlayRun(runOpts[i], data[i / o.setup.seeds], grids[i / o.setup.seeds])); },
      [&](const ChildResult& r) {
        // Results are stored by index, so the order in which runs finish does not affect the
        // files.
        BalanceRun& run = runs[static_cast<size_t>(r.index)];
        std::string why;
        if (!r.ok || !DecodeRun(r.output, &run, &why)) {
          // Clears whatever a failed decode may have left behind, then restores the seed and grid
          // value so that the failure can still be traced to its run.
          run = BalanceRun{};
          run.seed = runOpts[r.index].seed;
          run.grid = grids[r.index / o.setup.seeds];
          run.failure = r.ok ? why : r.failure;
        }
        Progress(++finished, total);
      });
  int failed = 0;
  for (const auto& run : runs) {
    // Covers both runs that came back marked as failed and those whose result was lost or
    // unreadable.
    if (!run.ok) {
      ++failed;
      std::cerr << "balance: seed " << run.seed << (run.grid.empty() ? "" : " grid " + run.grid)
                << " failed: " << run.failure << "\n";
    }
  }
  // Failing to write the files returns 2, even when runs have failed as well.
  if (!WriteFiles(o, runs, &error)) {
    std::cerr << "horizon-sim: " << error << "\n";
    return 2;
  }
  std::cout << "balance: " << total - failed << " of " << total << " runs written to " << o.outDir
            << "/runs.csv and " << o.outDir << "/report.svg\n";
  return failed ? 1 : 0;
}

const char* BalanceUsageText() {
  return R"(Usage: horizon-sim balance [--seeds N] [--bot NAME] [--for DURATION] [--set PATH=JSON]...
                          [--grid PATH=V1,V2,...] [--jobs N] --out DIR

Plays the bot (default greedy) for DURATION of play (default 2h) with seeds
1..N (default 8), for every value of the grid when one is given, on all cores
(--jobs), and writes:
  DIR/runs.csv    one row per run: seed, grid value, first boss, the time each
                  stage was first reached, first Big Bang (play seconds; empty:
                  never), money at the end
  DIR/report.svg  money and levels over time (median and spread across seeds),
                  time to each stage, and when the first Big Bang came; one
                  series per grid value
--set and --grid take the scene-data paths of horizon-sim --set; grid values
are JSON, separated by commas outside brackets and quotes.
Exit status: 0 done; 1 a run failed; 2 bad options or scene data.
)";
}

}  // namespace eh::sim
