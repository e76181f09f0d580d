// The shipped scene data (assets/), read and checked once per test program,
// for fixtures that build parts of "Main" with the game's own builders.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "scenes/game_data.h"
#include "scenes/scenes.h"

namespace eh::test {

inline const GameData& ShippedData() {
  static const GameData data = [] {
    GameData d;
    std::string error;
    if (!LoadGameData(DefaultAssetsDir(), &d, &error)) ADD_FAILURE() << error;
    return d;
  }();
  return data;
}

// The upgrades of the upgrade panel with the given prices and maximum levels.
inline std::vector<UpgradeData> Upgrades(const std::vector<int>& basePrices, const std::vector<int>& maxLevels) {
  std::vector<UpgradeData> upgrades;
  for (size_t i = 0; i < basePrices.size(); ++i) {
    upgrades.push_back({"UPGRADE " + std::to_string(i), basePrices[i], maxLevels[i], ""});
  }
  return upgrades;
}

}  // namespace eh::test
