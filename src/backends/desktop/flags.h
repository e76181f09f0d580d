// Command-line flags of the desktop program `horizon`. ParseFlags never exits:
// a bad flag comes back as a one-line reason (the program prints it and exits
// with status 2).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eh::desktop {

struct Flags {
  bool help = false;          // --help
  bool version = false;       // --version
  int windowWidth = 540;      // --window WxH (window points)
  int windowHeight = 960;
  bool fullscreen = false;    // --fullscreen
  std::string dataDir;        // --data-dir DIR; empty: $XDG_DATA_HOME/event-horizon
  uint64_t seed = 0;          // --seed N; 0 with hasSeed false: from the clock
  bool hasSeed = false;
  std::string scenarioPath;   // --scenario FILE (horizon-sim scenario)
  std::string recordPath;     // --record FILE: write the session as a horizon-sim scenario
  std::string replayPath;     // --replay FILE: play a recorded session in the window
  std::string screenshotPath; // --screenshot FILE.png
  double afterSeconds = -1;   // --after SECONDS of game time; < 0: not given
  bool stats = false;         // --stats: print median draw calls and frame times at exit
  std::string exportSavePath; // --export-save FILE: write the save's code to FILE ("-": stdout) and exit
  std::string importSavePath; // --import-save FILE: the code in FILE ("-": stdin) replaces the save, then exit
  std::string quality;        // --quality high|low: sets the render quality option before start
  // --set PATH=JSON, in order: replaces one value of the scene data (as horizon-sim does).
  std::vector<std::pair<std::string, std::string>> sets;
};

// Parses argv[1..argc-1]. False with a one-line reason in `error`.
bool ParseFlags(int argc, const char* const* argv, Flags* out, std::string* error);

// What `horizon --help` prints.
const char* UsageText();

// "$XDG_DATA_HOME/event-horizon", else "$HOME/.local/share/event-horizon";
// empty when neither variable is set. Arguments stand for the environment.
std::string DefaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace eh::desktop
