/*
 * Turns the command line into SimOptions and holds the help text. ParseOptions walks the arguments
 * once: a bare word or "-" is the scenario, --help and -h are flags, and the rest is looked up by
 * name in kValueOptions, whose entry checks the value and stores it. Everything goes into a local
 * SimOptions that is moved to the caller after CheckRun has accepted the combination, so a failed
 * parse leaves the caller's options as they were. Failures travel as false plus a one-line reason,
 * and the first one ends the parse. UsageText joins three pieces of text that are kept in step
 * with the table by hand.
 */
#include "sim/options.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "sim/scenario.h"

#ifndef EH_APP_VERSION
// Used when the build sets no version. A build that does must define a string literal, since
// DefaultAppVersion returns it as a C string.
#define EH_APP_VERSION "1.0"
#endif

namespace eh::sim {

const char* DefaultAppVersion() { return EH_APP_VERSION; }

bool ParseScreenSize(std::string_view text, int* width, int* height) {
  const size_t x = text.find('x');
  int64_t w = 0, h = 0;
  if (x == std::string_view::npos || !ParseInt64(text.substr(0, x), &w) || !ParseInt64(text.substr(x + 1), &h)) {
    return false;
  }
  // The limits also make the narrowing to int below lossless. Width and height are written last,
  // so a refused size leaves them alone.
  if (w < 100 || h < 100 || w > 10000 || h > 10000) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

namespace {

// One option that takes a value: checks it and stores it in the options, or
// gives the one-line reason.
struct ValueOption {
  std::string_view name;
  bool (*apply)(const std::string& value, SimOptions& o, std::string* error);
};

// Returns false in every case, so a check can report and leave in one statement: return
// Fail(error, ...).
bool Fail(std::string* error, std::string reason) {
  *error = std::move(reason);
  return false;
}

bool NonEmpty(const std::string& value, std::string* field, const char* reason, std::string* error) {
  if (value.empty()) return Fail(error, reason);
  *field = value;
  return true;
}

// A whole number in [lo, hi], else `reason` followed by the value quoted.
bool WholeNumber(const std::string& value, int64_t lo, int64_t hi, int64_t* out, const char* reason,
                 std::string* error) {
  // *out may already hold the number when the range check refuses it, so callers pass a local and
  // copy it to the options after success.
  if (!ParseInt64(value, out) || *out < lo || *out > hi) {
    return Fail(error, std::string(reason) + ", got '" + value + "'");
  }
  return true;
}

// Accepts a single byte, or two to four bytes whose first is 0xC0 or more: "," passes, while ".,"
// fails because its first byte is 0x2E. The cast matters where char is signed, as 0xC2 would
// otherwise be negative and fail the test.
bool ApplySeparator(const std::string& value, SimOptions& o, std::string* error) {
  // One character (a UTF-8 sequence of up to four bytes).
  const bool one = !value.empty() && value.size() <= 4 &&
                   (value.size() == 1 || (static_cast<unsigned char>(value[0]) >= 0xC0));
  if (!one) return Fail(error, "--separator: expected one character, got '" + value + "'");
  o.separator = value;
  return true;
}

bool ApplySet(const std::string& value, SimOptions& o, std::string* error) {
  // Splits at the first '=', so the JSON may hold more of them but the path cannot.
  // economy.upgrades.0.maxLevel=3 gives that path and the number 3.
  const size_t eq = value.find('=');
  if (eq == std::string::npos || eq == 0) return Fail(error, "--set: expected PATH=JSON, got '" + value + "'");
  const std::string path = value.substr(0, eq);
  const std::string text = value.substr(eq + 1);
  // With exceptions turned off, bad text comes back as a discarded value. A string needs its own
  // quotes: x="abc" parses and x=abc does not.
  nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
  if (v.is_discarded()) return Fail(error, "--set " + path + ": the value is not JSON: '" + text + "'");
  // Repeats add up in command-line order, unlike the other options, where the last one wins.
  // Whether the path exists is not checked here.
  o.sets.emplace_back(path, std::move(v));
  return true;
}

// Options listed here need a value, because ParseOptions fetches one before calling apply. A new
// option needs an entry here and its lines in kUsageOptions.
const ValueOption kValueOptions[] = {
    {"--store",
     [](const std::string& v, SimOptions& o, std::string* e) {
       return NonEmpty(v, &o.storePath, "--store needs a file path", e);
     }},
    {"--seed",
     [](const std::string& v, SimOptions& o, std::string* e) {
       int64_t n = 0;
       if (!WholeNumber(v, 0, INT64_MAX, &n, "--seed: expected a non-negative integer", e)) return false;
       o.seed = static_cast<uint64_t>(n);
       return true;
     }},
    {"--clock",
     [](const std::string& v, SimOptions& o, std::string* e) {
       if (ParseClock(v, &o.clock)) return true;
       return Fail(e, "--clock: expected \"yyyy/MM/dd HH:mm\", got '" + v + "'");
     }},
    {"--memory-mb",
     [](const std::string& v, SimOptions& o, std::string* e) {
       int64_t n = 0;
       if (!WholeNumber(v, 0, 1'000'000'000, &n, "--memory-mb: expected a non-negative integer", e)) return false;
       o.memoryMB = static_cast<int>(n);
       return true;
     }},
    {"--separator", ApplySeparator},
    {"--version",
     [](const std::string& v, SimOptions& o, std::string* e) {
       return NonEmpty(v, &o.version, "--version: expected a version string", e);
     }},
    {"--fps",
     [](const std::string& v, SimOptions& o, std::string* e) {
       // At 3 frames per second a frame lasts exactly 1/3 s, the limit named below; 2 would make
       // it 1/2 s.
       int64_t n = 0;
       // Frames longer than the engine's longest frame (1/3 s) would lose game time.
       if (!WholeNumber(v, 3, 1000, &n, "--fps: expected an integer from 3 to 1000", e)) return false;
       o.fps = static_cast<int>(n);
       return true;
     }},
    {"--set", ApplySet},
    {"--bot",
     [](const std::string& v, SimOptions& o, std::string* e) {
       // These names must match the ones MakeBot knows, which returns null for others. Checking
       // here turns a misspelling into a bad-option error before the run.
       if (v != "idle" && v != "tapper" && v != "greedy") {
         return Fail(e, "--bot: expected idle, tapper or greedy, got '" + v + "'");
       }
       o.bot = v;
       o.hasBot = true;
       return true;
     }},
    {"--for",
     [](const std::string& v, SimOptions& o, std::string* e) {
       // Zero is refused even if it parses, as the bot would have no time to play.
       if (ParseDuration(v, &o.botSeconds) && o.botSeconds > 0) return true;
       return Fail(e, "--for: expected a duration like 3600, 90m or 1h (at most 1000 days), got '" + v + "'");
     }},
    {"--report",
     [](const std::string& v, SimOptions& o, std::string* e) {
       return NonEmpty(v, &o.reportPath, "--report needs a file path", e);
     }},
    {"--wav",
     [](const std::string& v, SimOptions& o, std::string* e) {
       return NonEmpty(v, &o.wavPath, "--wav needs a file path", e);
     }},
    {"--screen",
     [](const std::string& v, SimOptions& o, std::string* e) {
       if (ParseScreenSize(v, &o.screenWidth, &o.screenHeight)) return true;
       return Fail(e, "--screen: expected WxH with sides from 100 to 10000 pixels, got '" + v + "'");
     }},
    {"--save-code",
     [](const std::string& v, SimOptions& o, std::string* e) {
       return NonEmpty(v, &o.saveCode, "--save-code needs a save code", e);
     }},
};

// What a run needs besides well-formed options: something to play.
bool CheckRun(const SimOptions& o, bool haveFor, bool havePositional, std::string* error) {
  if (o.help) return true;
  // --bot and --for come as a pair, while a scenario may stand alone or come before the bot's
  // turn.
  if (o.hasBot && !haveFor) return Fail(error, "--bot needs --for DURATION");
  if (haveFor && !o.hasBot) return Fail(error, "--for needs --bot NAME");
  if (!o.hasBot && !havePositional) {
    return Fail(error, "no scenario: give a scenario file, '-' for standard input, or --bot NAME --for DURATION");
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, SimOptions* out, std::string* error) {
  SimOptions o;
  o.version = DefaultAppVersion();
  bool haveFor = false;
  bool havePositional = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" means standard input, so it is tested ahead of the rule that a leading dash marks
    // an option.
    if (arg == "-" || arg.empty() || arg[0] != '-') {
      if (havePositional) {
        return Fail(error, "more than one scenario file: '" + o.scenarioPath + "' and '" + arg + "'");
      }
      o.scenarioPath = arg;
      havePositional = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so a bad option later on the line still fails.
      o.help = true;
      continue;
    }
    // --name value or --name=value.
    std::string name = arg;
    std::string value;
    bool haveValue = false;
    // Cuts at the first '=', so --set=a.b=3 gives the name --set and the value a.b=3. In the
    // two-argument form the name has no '=' and the whole pair stays in the next argument.
    if (const size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      haveValue = true;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& k : kValueOptions) {
      if (name == k.name) option = &k;
    }
    if (option == nullptr) return Fail(error, "unknown option '" + name + "' (see --help)");
    if (!haveValue) {
      if (i + 1 >= argc) return Fail(error, "option " + name + " needs a value");
      // The next argument is taken as it is, even with a leading dash, so --seed -5 reaches the
      // range check instead of being read as an option.
      value = argv[++i];
    }
    if (!option->apply(value, o, error)) return false;
    haveFor = haveFor || name == "--for";
  }
  if (!CheckRun(o, haveFor, havePositional, error)) return false;
  *out = std::move(o);
  return true;
}

}  // namespace eh::sim

namespace eh::sim {

// Defaults and ranges are typed into this text, not taken from the code, so a change to one must
// be made in both places. The raw string ends at the first closing parenthesis followed by a
// double quote, so that pair cannot appear in the text.
constexpr char kUsageOptions[] = R"(usage: horizon-sim [options] SCENARIO|-
       horizon-sim [options] --bot NAME --for DURATION [SCENARIO|-]

Runs Event Horizon's real scenes on the headless back end ("First", then
"Main"), driven by a scenario file (or - for standard input) and/or a bot.

Options
  --store PATH          keep the preference store in a file (default: in memory)
  --screen WxH          the screen in pixels (default 1080x1920)
  --save-code CODE      the store holds this save code (an exported save) at start
  --seed N              random seed (default 1)
  --clock "yyyy/MM/dd HH:mm"
                        local wall clock at start (default "2025/01/01 12:00");
                        it then advances with game time
  --memory-mb N         device memory in MB (default 4096)
  --separator C         the device's decimal separator (default ".")
  --version V           application version string (default: the build's)
  --fps N               frames per second, 3..1000 (default 60)
  --set PATH=JSON       replace one value of the scene data before the check,
                        e.g. --set economy.upgrades.0.maxLevel=3 (repeatable)
  --bot NAME            idle, tapper or greedy; plays after the scenario
  --for DURATION        how long the bot plays (game time: 3600, 90m, 1h, 1h30m)
  --report FILE.csv     one row per game minute: time_s, money, the three
                        levels, stage index, bosses won, prestige, seconds
                        with a living target on screen
  --wav FILE.wav        the run's sound as a device would play it (16-bit
                        stereo, 48 kHz)
  --help                this text

)";

constexpr char kUsageCommands[] = R"(Scenario commands (one a line; # starts a comment; "quotes" group words)
  The application starts before the first line.
  frames N              run N frames
  wait SECONDS          run frames for that much game time (also 90s, 2m, 1h);
                        while paused or quit, only the wall clock moves
  down X Y | move X Y | up
                        finger 0 (screen pixels from the bottom-left corner);
                        takes effect in the next frame
  tap X Y               down, one frame, up, one frame
  swipe X1 Y1 X2 Y2 SECONDS
                        down at the start, moved a step every frame, up
  tap-world X Z         tap the screen point over the world point (X, 0, Z)
  tap-world PATH        the same over a dumped object's x and z (obstacles.0)
  hold-world X Z SECONDS
                        hold the finger over (X, 0, Z), following the camera
  press NAME            tap the centre of the named button (buy.0, buy.1,
                        buy.2, panel.open, panel.close, options.open,
                        options.quality, options.haptics, options.sound, offline.close ...);
                        fails unless it is visible, interactable and on top
  key K                 the key K goes down for one frame
  pause | resume        the application goes to the background / comes back
  quit                  the application quits (quit callbacks, store flushed)
  start                 the application starts again from "First" on the same
                        store; while it still runs this is a kill: no quit
                        callbacks and unsaved writes are lost
  clock "yyyy/MM/dd HH:mm" | clock +DURATION | clock -DURATION
                        the wall clock jumps; game time does not run
  money N               PlayerController.UpdatePlayerPoints(N)
  store set KEY int|string VALUE | store remove KEY
                        edit the saved store directly (saved at once)
  export [FILE]         the save code of the store into FILE, or printed as
                        {"saveCode": ...}
  import FILE           the save code in FILE replaces the store whole (flushed);
                        a running game starts again from it; a bad code fails
  clipboard FILE | clipboard "TEXT"
                        the clipboard the options screen's import reads
  dump                  print the state as one JSON line
  expect PATH OP VALUE  OP: == != < <= > >= contains !contains; VALUE is JSON or a bare
                        word; a failure prints path, expected and actual
  bot NAME DURATION     let a bot play inside the scenario

)";

// The examples follow ResolvePath: buttons.offline.close.interactable depends on "offline.close"
// being joined into one key, and log.-1 is the last log line.
constexpr char kUsagePaths[] = R"(Paths (into the dump): dotted parts; in objects the longest run of parts that
names a key wins (buttons.buy.0.interactable); in arrays parts are indexes,
negative from the end (log.-1); a last part "length" counts elements.
Examples: money  levels.0  prices.2  tutorial.visible  stage.bossFight
          counts.obstacles  store.playerCoins  texts.money.text  log  scenes
          sim.bossesWon  buttons.offline.close.interactable
          live.objects  live.handles  live.peak.routines

The dump's "live" holds the engine's live scene objects, components, handle
slots in use, routines and pending delayed calls, and "live.peak" the largest
of each since the previous dump (sampled every 30th frame). With the
application quit only "handles" can be non-zero: a leak of tracked things.

Exit status: 0 success; 1 a scenario line failed (unknown command or path,
failed expectation, button that cannot be pressed); 2 bad options or scene data.
)";

const char* UsageText() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid;
  // a plain local would leave it dangling. The first piece is made a std::string because two char
  // arrays cannot be added with +.
  static const std::string text = std::string(kUsageOptions) + kUsageCommands + kUsagePaths;
  return text.c_str();
}

}  // namespace eh::sim
