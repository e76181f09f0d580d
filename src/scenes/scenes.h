#pragma once
// The game's scene data and scenes: reads and checks the data files under
// assets/, registers the object templates, materials and the scenes
// "First", "Main" and "BigBangReload" on the engine.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace eh {

// Everything read from the data files. `json` is the whole document, one
// top-level key per file ("economy", "stages", "obstacles", ...); the scene
// builders read their values from it once it has passed CheckGameData.
struct GameData {
    nlohmann::json json;
};

// Reads every assets/*.json file under `assetsDir` into one JSON document
// (one top-level key per file, named after the file without extension).
bool ReadGameData(const std::string& assetsDir, nlohmann::json* out, std::string* error);

// Replaces one existing value: the path is dotted into the document, numeric
// parts index arrays ("economy.upgrades.0.basePrice"). False with an error
// when the path doesn't exist.
bool SetGameDataValue(nlohmann::json& doc, const std::string& dottedPath, const nlohmann::json& value,
                      std::string* error);

// Checks everything (types, names, ranges, table lengths, prices) and builds
// GameData; false with a message naming the file and the field, e.g.
// "assets/economy.json: upgrades[1].basePrice: expected an integer".
bool CheckGameData(const nlohmann::json& doc, GameData* out, std::string* error);

// Registers templates, materials, execution orders and the scenes "First",
// "Main" and "BigBangReload" on the engine. The app then calls
// engine.LoadScene("First").
void RegisterGameScenes(Engine& engine, const GameData& data);

// EH_ASSETS_DIR from the build, overridden by the environment variable EH_ASSETS.
const char* DefaultAssetsDir();

// Convenience for apps and tests: ReadGameData + CheckGameData on `assetsDir`.
bool LoadGameData(const std::string& assetsDir, GameData* out, std::string* error);

}  // namespace eh
