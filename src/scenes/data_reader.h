#pragma once
// Reading the data files under assets/ into GameData. The raw document is JSON
// (one top-level key per file, named after the file without extension) so
// that start-up can edit it (--set) before the reader converts it; the reader
// checks every value while it converts and stops at the first fault with a
// message naming the file and the field, e.g.
// "assets/economy.json: upgrades[1].basePrice: expected an integer".
// The checker reads DataValue (the web page's data arrive packed, with no JSON
// library); a JSON document is converted first. This is the only game header
// that speaks JSON; the builders take GameData.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenes/data_value.h"
#include "scenes/game_data.h"

namespace eh {

// Reads every assets/*.json file under `assetsDir` into one JSON document
// (one top-level key per file, named after the file without extension).
bool ReadGameData(const std::string& assetsDir, nlohmann::json* out, std::string* error);

// Replaces one existing value: the path is dotted into the document, numeric
// parts index arrays ("economy.upgrades.0.basePrice"). False with an error
// when the path doesn't exist or the value nests deeper than kMaxValueDepth.
bool SetGameDataValue(nlohmann::json& doc, const std::string& dottedPath, const nlohmann::json& value,
                      std::string* error);

// Deepest nesting of arrays and objects accepted in a value from the command line.
inline constexpr int kMaxValueDepth = 64;

// True when `v` nests arrays and objects more than `limit` levels deep. Walks
// without recursion, so any depth the parser produced is safe to measure.
template <class Json>
bool JsonDeeperThan(const Json& v, int limit) {
  std::vector<std::pair<const Json*, int>> todo{{&v, v.is_structured() ? 1 : 0}};
  while (!todo.empty()) {
    const auto [node, depth] = todo.back();
    todo.pop_back();
    if (depth > limit) return true;
    if (!node->is_structured()) continue;
    for (const auto& child : *node) {
      if (child.is_structured()) todo.emplace_back(&child, depth + 1);
    }
  }
  return false;
}

// Converts the document into GameData, checking everything on the way (types,
// names, ranges, table lengths, prices); false with a message naming the file
// and the field. `out` is complete only when this returns true.
bool CheckGameData(const DataValue& doc, GameData* out, std::string* error);
bool CheckGameData(const nlohmann::json& doc, GameData* out, std::string* error);

// The document as the checker reads it. Values nested deeper than
// kMaxConvertedDepth (far below anything a data file's fields reach) keep
// their kind but not their contents.
inline constexpr int kMaxConvertedDepth = 100;
DataValue ToDataValue(const nlohmann::json& doc);

// Unpacks a document packed with PackDataValue and checks it as CheckGameData
// does; false with "packed scene data: ..." or the checker's message.
bool CheckPackedGameData(const uint8_t* bytes, size_t size, GameData* out, std::string* error);

}  // namespace eh
