#pragma once
// Reading the data files under assets/ into GameData. The raw document is JSON
// (one top-level key per file, named after the file without extension) so
// that start-up can edit it (--set) before the reader converts it; the reader
// checks every value while it converts and stops at the first fault with a
// message naming the file and the field, e.g.
// "assets/economy.json: upgrades[1].basePrice: expected an integer".
// This is the only game header that speaks JSON; the builders take GameData.
#include <string>

#include <nlohmann/json.hpp>

#include "scenes/game_data.h"

namespace eh {

// Reads every assets/*.json file under `assetsDir` into one JSON document
// (one top-level key per file, named after the file without extension).
bool ReadGameData(const std::string& assetsDir, nlohmann::json* out, std::string* error);

// Replaces one existing value: the path is dotted into the document, numeric
// parts index arrays ("economy.upgrades.0.basePrice"). False with an error
// when the path doesn't exist.
bool SetGameDataValue(nlohmann::json& doc, const std::string& dottedPath, const nlohmann::json& value,
                      std::string* error);

// Converts the document into GameData, checking everything on the way (types,
// names, ranges, table lengths, prices); false with a message naming the file
// and the field. `out` is complete only when this returns true.
bool CheckGameData(const nlohmann::json& doc, GameData* out, std::string* error);

}  // namespace eh
