// The real game on the headless back end for the fault tests: the scene data
// from assets/, the scenes registered, "First" loaded on a store the test owns.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "backends/headless/headless.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "scenes/scenes.h"

namespace eh::fault {

// The checked assets document, read once per process.
inline const GameData& Assets() {
  static GameData data;
  static std::string error;
  static const bool loaded = LoadGameData(DefaultAssetsDir(), &data, &error);
  EXPECT_TRUE(loaded) << error;
  return data;
}

inline HeadlessOptions OptionsOn(PreferenceStore* store) {
  HeadlessOptions o;
  o.store = store;
  return o;
}

struct GameRun {
  // Starts the game ("First", which hands over to "Main") on `store` (not owned).
  explicit GameRun(PreferenceStore* store) : platform(OptionsOn(store)) {
    RegisterGameScenes(platform.engine(), Assets());
    platform.engine().LoadScene("First");
  }
  HeadlessPlatform platform;
};

// Warnings in `log` whose text contains `needle`.
inline size_t WarningsWith(const Log& log, const std::string& needle) {
  size_t n = 0;
  for (const LogLine& line : log.lines()) {
    if (line.level == LogLevel::Warning && line.text.find(needle) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace eh::fault
