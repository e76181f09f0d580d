/*
 * Turns the command line into a Flags value, and also supplies the help text and the default save
 * folder. Each word is tried against the table of plain switches, then the table of path options,
 * then the options whose values need checking; one cursor is shared, so whichever takes a value
 * also moves past it. Parsing fills a local Flags that is handed out only after the check for
 * clashing options. On failure the caller's Flags stay as they were and `error` holds the reason.
 */
#include "backends/desktop/flags.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace eh::desktop {

namespace {

// Splits at the first 'x': "540x960" gives 540 and 960. A second 'x' lands in the height and fails
// the digit check, as do signs and spaces. The outputs are written only when both numbers pass.
bool ParseSize(std::string_view s, int* w, int* h) {
  const size_t x = s.find('x');
  if (x == std::string_view::npos || x == 0 || x + 1 >= s.size()) return false;
  int v[2] = {0, 0};
  std::string_view parts[2] = {s.substr(0, x), s.substr(x + 1)};
  for (int i = 0; i < 2; ++i) {
    // Five digits reach at most 99999, so the sum below can't overflow an int before the range
    // check.
    if (parts[i].size() > 5) return false;
    for (char c : parts[i]) {
      if (c < '0' || c > '9') return false;
      v[i] = v[i] * 10 + (c - '0');
    }
    if (v[i] < 64 || v[i] > 16384) return false;
  }
  *w = v[0];
  *h = v[1];
  return true;
}

bool ParseSeed(std::string_view s, uint64_t* out) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits; longer input is refused even if
  // it is padded with zeros.
  if (s.empty() || s.size() > 20) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const uint64_t next = v * 10 + static_cast<uint64_t>(c - '0');
    // Unsigned arithmetic wraps, and dividing back shows it: for 18446744073709551616 the last
    // step wraps to 0, and 0 / 10 is not the previous 1844674407370955161.
    if (next / 10 != v) return false;  // overflow
    v = next;
  }
  *out = v;
  return true;
}

bool ParseSeconds(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but doesn't clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // The end check refuses trailing text such as "2s", and isfinite refuses "inf" and "nan", which
  // strtod accepts.
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0) return false;
  *out = v;
  return true;
}

// Options without a value.
struct SwitchFlag {
  const char* name;
  // A pointer to member, so one loop can set whichever field the matching row names.
  bool Flags::*field;
};

constexpr SwitchFlag kSwitchFlags[] = {
    {"--version", &Flags::version},
    {"--fullscreen", &Flags::fullscreen},
    {"--stats", &Flags::stats},
};

// Options that take a file or folder name; an empty name is refused with `empty`.
struct PathFlag {
  const char* name;
  std::string Flags::*field;
  const char* empty;  // nullptr: an empty value is allowed
};

constexpr PathFlag kPathFlags[] = {
    {"--data-dir", &Flags::dataDir, "--data-dir needs a folder"},
    {"--scenario", &Flags::scenarioPath, nullptr},
    {"--record", &Flags::recordPath, "--record needs a file name"},
    {"--replay", &Flags::replayPath, "--replay needs a file name"},
    {"--export-save", &Flags::exportSavePath, "--export-save needs a file name (or -)"},
    {"--import-save", &Flags::importSavePath, "--import-save needs a file name (or -)"},
    {"--screenshot", &Flags::screenshotPath, "--screenshot needs a file name"},
};

// Walks argv; Next() hands out the value that follows an option.
struct ArgCursor {
  int argc;
  const char* const* argv;
  int i = 1;
  // Leaves `i` on the value, and the loop's own increment then steps past it: in "--seed 7", `i`
  // goes from 1 to 2 here and to 3 in the loop. The value is taken as it stands, even if it looks
  // like an option.
  bool Next(const std::string& arg, std::string* v, std::string* error) {
    if (i + 1 >= argc) {
      *error = arg + " needs a value";
      return false;
    }
    *v = argv[++i];
    return true;
  }
};

// Remembers that an option was given where its value can't tell: "--window 540x960" asks for the
// default size, yet must still clash with --fullscreen.
struct Seen {
  bool window = false;
  bool after = false;
};

// Options whose value is checked beyond being non-empty. Unknown `arg`: false
// with the "unknown option" reason.
bool ParseValueFlag(const std::string& arg, ArgCursor& args, Flags& f, Seen& seen,
                    std::string* error) {
  std::string v;
  if (arg == "--window") {
    if (!args.Next(arg, &v, error)) return false;
    if (!ParseSize(v, &f.windowWidth, &f.windowHeight)) {
      *error = "--window expects WIDTHxHEIGHT between 64 and 16384, e.g. 540x960 (got \"" + v + "\")";
      return false;
    }
    seen.window = true;
  } else if (arg == "--seed") {
    if (!args.Next(arg, &v, error)) return false;
    if (!ParseSeed(v, &f.seed)) {
      *error = "--seed expects a whole number from 0 to 18446744073709551615 (got \"" + v + "\")";
      return false;
    }
    f.hasSeed = true;
  } else if (arg == "--after") {
    if (!args.Next(arg, &v, error)) return false;
    if (!ParseSeconds(v, &f.afterSeconds)) {
      *error = "--after expects seconds of game time, a number >= 0 (got \"" + v + "\")";
      return false;
    }
    seen.after = true;
  } else if (arg == "--set") {
    if (!args.Next(arg, &v, error)) return false;
    // Only the first '=' splits, so the JSON may hold more of them: a.b="x=y" gives the path a.b
    // and the value "x=y". Whether the value is valid JSON isn't checked here.
    const size_t eq = v.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) {
      *error = "--set expects PATH=JSON, e.g. stages.spawnFrequency=5 (got \"" + v + "\")";
      return false;
    }
    // Repeated --set options are kept in command line order.
    f.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
  } else if (arg == "--quality") {
    if (!args.Next(arg, &f.quality, error)) return false;
    if (f.quality != "high" && f.quality != "low") {
      *error = "--quality expects high or low (got \"" + f.quality + "\")";
      return false;
    }
  } else {
    *error = "unknown option \"" + arg + "\" (try --help)";
    return false;
  }
  return true;
}

// Options that can't go together, and --after without a screenshot.
bool CheckCombinations(const Flags& f, const Seen& seen, std::string* error) {
  // The first rule that clashes gives the message. Path options count as given when their path is
  // non-empty, so an empty --scenario value clashes with nothing.
  const struct {
    bool clash;
    const char* reason;
  } rules[] = {
      {seen.after && f.screenshotPath.empty(), "--after needs --screenshot FILE"},
      {!f.replayPath.empty() && !f.scenarioPath.empty(), "--replay and --scenario exclude each other"},
      {!f.replayPath.empty() && !f.recordPath.empty(), "--replay and --record exclude each other"},
      {!f.exportSavePath.empty() && !f.importSavePath.empty(),
       "--export-save and --import-save exclude each other"},
      {seen.window && f.fullscreen, "--window and --fullscreen exclude each other"},
  };
  for (const auto& rule : rules) {
    if (rule.clash) {
      *error = rule.reason;
      return false;
    }
  }
  return true;
}

}  // namespace

// When a switch, path or single-value option is repeated, the last value wins. A word that no
// table or check knows, including one without dashes, is an error.
bool ParseFlags(int argc, const char* const* argv, Flags* out, std::string* error) {
  Flags f;
  Seen seen;
  for (ArgCursor args{argc, argv}; args.i < argc; ++args.i) {
    const std::string arg = argv[args.i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so a bad option later in the line still fails the whole
      // call.
      f.help = true;
      continue;
    }
    bool matched = false;
    for (const SwitchFlag& sw : kSwitchFlags) {
      // Sets both the chosen field and `matched` to true.
      if (!matched && arg == sw.name) f.*sw.field = matched = true;
    }
    for (const PathFlag& p : kPathFlags) {
      if (matched || arg != p.name) continue;
      matched = true;
      std::string& path = f.*p.field;
      if (!args.Next(arg, &path, error)) return false;
      if (p.empty != nullptr && path.empty()) {
        *error = p.empty;
        return false;
      }
    }
    // Reached only by words outside both tables; this is also where an unknown option gets its
    // error.
    if (!matched && !ParseValueFlag(arg, args, f, seen, error)) return false;
  }
  if (!CheckCombinations(f, seen, error)) return false;
  *out = f;
  return true;
}

// Defaults and ranges are written out by hand here, so a new option or a changed limit needs its
// line edited too.
const char* UsageText() {
  return "Usage: horizon [options]\n"
         "Event Horizon: touch (click) the planets to feed your black hole.\n"
         "\n"
         "  --help               this text\n"
         "  --version            print the version and exit\n"
         "  --window WxH         window size in points (default 540x960; resizable)\n"
         "  --fullscreen         fill the screen\n"
         "  --data-dir DIR       where the save file lives (default $XDG_DATA_HOME/event-horizon,\n"
         "                       or ~/.local/share/event-horizon); a --scenario or --screenshot\n"
         "                       run without it keeps its save in memory\n"
         "  --seed N             seed of the game's random numbers (default: from the clock)\n"
         "  --scenario FILE      play a horizon-sim scenario in the window (fixed 60 fps game time)\n"
         "  --record FILE        write the session as a horizon-sim scenario (fixed 60 fps game\n"
         "                       time); horizon-sim FILE replays it, its last dump equals\n"
         "                       FILE.dump.json written at the end\n"
         "  --replay FILE        play a recorded session in the window (on a store in memory)\n"
         "  --screenshot FILE    write a PNG of the window and exit: after --after SECONDS of game\n"
         "                       time, else at the end of the scenario, else after 2 s\n"
         "  --after SECONDS      when to take the screenshot (game time)\n"
         "  --export-save FILE   write the save as a save code to FILE (- for the standard\n"
         "                       output) and exit; no window is opened\n"
         "  --import-save FILE   replace the save with the save code in FILE (- for the standard\n"
         "                       input), saying what it holds, and exit; a bad code changes nothing\n"
         "  --quality high|low   set the render quality option before the game starts\n"
         "  --set PATH=JSON      replace one value of the scene data (repeatable), as horizon-sim does\n"
         "  --stats              print median draw calls and CPU time per frame at exit\n"
         "                       (over the last ten seconds of play)\n"
         "\n"
         "Controls: the left mouse button (or a finger) is the touch; closing the window quits.\n"
         "Without a display, use the simulator (horizon-sim) or the web build.\n";
}

// Uses XDG_DATA_HOME only when it is an absolute path; a relative one is passed over in favour of
// HOME. With HOME=/home/me and no XDG value the result is /home/me/.local/share/event-horizon.
// With neither usable it is empty, which callers must handle. No folder is created here.
std::string DefaultDataDir(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && *xdgDataHome == '/') return std::string(xdgDataHome) + "/event-horizon";
  if (home && *home) return std::string(home) + "/.local/share/event-horizon";
  return {};
}

}  // namespace eh::desktop
