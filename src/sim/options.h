// Command-line options of horizon-sim (and of any program that drives the game
// with a scenario). ParseOptions never exits: a bad flag comes back as a
// one-line reason, which the program prints before exiting with status 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device.h"

namespace eh::sim {

struct SimOptions {
  std::string storePath;               // --store: a file store; empty = in memory
  uint64_t seed = 1;                   // --seed
  LocalDateTime clock{2025, 1, 1, 12, 0, 0};  // --clock: the local wall clock at start
  int memoryMB = 4096;                 // --memory-mb
  std::string separator = ".";         // --separator: the device's decimal separator
  std::string version;                 // --version: the application version string
  int fps = 60;                        // --fps
  int screenWidth = 1080;              // --screen WxH: the screen in pixels
  int screenHeight = 1920;
  std::string saveCode;                // --save-code: the store holds this save code at start
  std::vector<std::pair<std::string, nlohmann::json>> sets;  // --set PATH=JSON, in order
  std::string bot;                     // --bot: idle, tapper or greedy
  double botSeconds = 0;               // --for
  bool hasBot = false;
  std::string reportPath;              // --report FILE.csv
  std::string wavPath;                 // --wav FILE.wav: the run's sound
  std::string scenarioPath;            // positional; "-" is standard input
  bool help = false;                   // --help
};

// "WxH" with sides from 100 to 10000 pixels.
bool ParseScreenSize(std::string_view text, int* width, int* height);

// The application version used when --version is not given.
const char* DefaultAppVersion();

// Parses argv[1..argc-1]. False with a one-line reason in `error`.
bool ParseOptions(int argc, const char* const* argv, SimOptions* out, std::string* error);

// The text `horizon-sim --help` prints: options, scenario commands, dump paths.
const char* UsageText();

}  // namespace eh::sim
