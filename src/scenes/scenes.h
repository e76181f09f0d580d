#pragma once
// The game's scenes: loads the checked scene data (scenes/game_data.h) and
// registers the object templates, materials and the scenes "First", "Main"
// and "BigBangReload" on the engine. Reading and editing the raw data files
// is in scenes/data_reader.h.
#include <string>

#include "platform/engine.h"
#include "scenes/game_data.h"

namespace eh {

// Registers templates, materials, execution orders and the scenes "First",
// "Main" and "BigBangReload" on the engine (each keeps its own copy of the
// data). The app then calls engine.LoadScene("First").
void RegisterGameScenes(Engine& engine, const GameData& data);

// EH_ASSETS_DIR from the build, overridden by the environment variable EH_ASSETS.
const char* DefaultAssetsDir();

// Convenience for apps and tests: reads the files under `assetsDir` and checks
// them into `out`; false with the reader's message.
bool LoadGameData(const std::string& assetsDir, GameData* out, std::string* error);

}  // namespace eh
