#include "sim/options.h"

#include <string_view>

#include "sim/scenario.h"

#ifndef EH_APP_VERSION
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
  if (w < 100 || h < 100 || w > 10000 || h > 10000) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool ParseOptions(int argc, const char* const* argv, SimOptions* out, std::string* error) {
  SimOptions o;
  o.version = DefaultAppVersion();
  bool haveFor = false;
  bool havePositional = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-" || arg.empty() || arg[0] != '-') {
      if (havePositional) {
        *error = "more than one scenario file: '" + o.scenarioPath + "' and '" + arg + "'";
        return false;
      }
      o.scenarioPath = arg;
      havePositional = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    // --name value or --name=value.
    std::string name = arg;
    std::string value;
    bool haveValue = false;
    if (const size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      haveValue = true;
    }
    static constexpr std::string_view kWithValue[] = {
        "--store", "--seed", "--clock", "--memory-mb", "--separator", "--version",
        "--fps",   "--set",  "--bot",   "--for",       "--report",  "--screen", "--save-code"};
    bool known = false;
    for (std::string_view k : kWithValue) known = known || name == k;
    if (!known) {
      *error = "unknown option '" + name + "' (see --help)";
      return false;
    }
    if (!haveValue) {
      if (i + 1 >= argc) {
        *error = "option " + name + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (name == "--store") {
      if (value.empty()) {
        *error = "--store needs a file path";
        return false;
      }
      o.storePath = value;
    } else if (name == "--seed") {
      int64_t v = 0;
      if (!ParseInt64(value, &v) || v < 0) {
        *error = "--seed: expected a non-negative integer, got '" + value + "'";
        return false;
      }
      o.seed = static_cast<uint64_t>(v);
    } else if (name == "--clock") {
      if (!ParseClock(value, &o.clock)) {
        *error = "--clock: expected \"yyyy/MM/dd HH:mm\", got '" + value + "'";
        return false;
      }
    } else if (name == "--memory-mb") {
      int64_t v = 0;
      if (!ParseInt64(value, &v) || v < 0 || v > 1'000'000'000) {
        *error = "--memory-mb: expected a non-negative integer, got '" + value + "'";
        return false;
      }
      o.memoryMB = static_cast<int>(v);
    } else if (name == "--separator") {
      // One character (a UTF-8 sequence of up to four bytes).
      const bool one = !value.empty() && value.size() <= 4 &&
                       (value.size() == 1 || (static_cast<unsigned char>(value[0]) >= 0xC0));
      if (!one) {
        *error = "--separator: expected one character, got '" + value + "'";
        return false;
      }
      o.separator = value;
    } else if (name == "--version") {
      if (value.empty()) {
        *error = "--version: expected a version string";
        return false;
      }
      o.version = value;
    } else if (name == "--fps") {
      int64_t v = 0;
      // Frames longer than the engine's longest frame (1/3 s) would lose game time.
      if (!ParseInt64(value, &v) || v < 3 || v > 1000) {
        *error = "--fps: expected an integer from 3 to 1000, got '" + value + "'";
        return false;
      }
      o.fps = static_cast<int>(v);
    } else if (name == "--set") {
      const size_t eq = value.find('=');
      if (eq == std::string::npos || eq == 0) {
        *error = "--set: expected PATH=JSON, got '" + value + "'";
        return false;
      }
      const std::string path = value.substr(0, eq);
      const std::string text = value.substr(eq + 1);
      nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
      if (v.is_discarded()) {
        *error = "--set " + path + ": the value is not JSON: '" + text + "'";
        return false;
      }
      o.sets.emplace_back(path, std::move(v));
    } else if (name == "--bot") {
      if (value != "idle" && value != "tapper" && value != "greedy") {
        *error = "--bot: expected idle, tapper or greedy, got '" + value + "'";
        return false;
      }
      o.bot = value;
      o.hasBot = true;
    } else if (name == "--for") {
      if (!ParseDuration(value, &o.botSeconds) || o.botSeconds <= 0) {
        *error = "--for: expected a duration like 3600, 90m or 1h (at most 1000 days), got '" + value + "'";
        return false;
      }
      haveFor = true;
    } else if (name == "--screen") {
      if (!ParseScreenSize(value, &o.screenWidth, &o.screenHeight)) {
        *error = "--screen: expected WxH with sides from 100 to 10000 pixels, got '" + value + "'";
        return false;
      }
    } else if (name == "--save-code") {
      if (value.empty()) {
        *error = "--save-code needs a save code";
        return false;
      }
      o.saveCode = value;
    } else if (name == "--report") {
      if (value.empty()) {
        *error = "--report needs a file path";
        return false;
      }
      o.reportPath = value;
    }
  }
  if (o.help) {
    *out = std::move(o);
    return true;
  }
  if (o.hasBot && !haveFor) {
    *error = "--bot needs --for DURATION";
    return false;
  }
  if (haveFor && !o.hasBot) {
    *error = "--for needs --bot NAME";
    return false;
  }
  if (!o.hasBot && !havePositional) {
    *error = "no scenario: give a scenario file, '-' for standard input, or --bot NAME --for DURATION";
    return false;
  }
  *out = std::move(o);
  return true;
}

}  // namespace eh::sim

namespace eh::sim {

const char* UsageText() {
  return R"(usage: horizon-sim [options] SCENARIO|-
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
                        levels, stage index, bosses won, prestige
  --help                this text

Scenario commands (one a line; # starts a comment; "quotes" group words)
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

Paths (into the dump): dotted parts; in objects the longest run of parts that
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
}

}  // namespace eh::sim
