// The game's side of every program. The data start-up reads the data files,
// applies the command line's `--set PATH=JSON` overrides in order and checks
// the result; a program exits with kBadDataExitStatus and the checker's
// message when it fails. GameStart is the launch hook that puts the game on a
// new engine; the quality functions are what a back end asks the game about
// its render quality.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/game_host.h"
#include "scenes/scenes.h"

namespace eh {

// Exit status of every program whose scene data (or an override of it) is bad.
inline constexpr int kBadDataExitStatus = 2;

// `--set PATH=JSON` overrides, in order.
using DataOverrides = std::vector<std::pair<std::string, nlohmann::json>>;

// Parses the JSON halves of `--set PATH=JSON` texts. False with
// "--set PATH: not JSON: TEXT".
bool ParseDataOverrides(const std::vector<std::pair<std::string, std::string>>& texts, DataOverrides* out,
                        std::string* error);

// Reads the data files under `assetsDir`, applies `overrides`, checks. False
// with the message to print: the checker's ("assets/economy.json: ..."), or
// "--set PATH: ..." for an override whose path does not exist.
bool StartGameData(const std::string& assetsDir, const DataOverrides& overrides, GameData* out,
                   std::string* error);

// Registers the game's scenes on the engine and loads "First". `data` must
// outlive every engine it starts.
GameHost::StartHook GameStart(const GameData& data);

// The game's render quality: 1 high, 0 low (1 until the options exist).
int GameQualityLevel();
// Switches the render quality as the options screen's button does. False when
// the options don't exist yet (try again after the next frame).
bool SetGameQualityLevel(int level);

}  // namespace eh
