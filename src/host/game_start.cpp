/*
 * Turns the data files and command-line overrides into checked game data, and supplies the hook
 * that starts the game on it.
 */
#include "host/game_start.h"

#include "platform/engine.h"
#include "scenes/data_reader.h"
#include "ui/options.h"

namespace eh {

bool ParseDataOverrides(const std::vector<std::pair<std::string, std::string>>& texts, DataOverrides* out,
                        std::string* error) {
  out->clear();
  for (const auto& [path, text] : texts) {
    // With exceptions off, bad text yields a discarded value instead of a throw. The text 5
    // parses, but a bare word such as fast is refused because JSON strings need quotes.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
      *error = "--set " + path + ": not JSON: " + text;
      return false;
    }
    out->emplace_back(path, std::move(value));
  }
  return true;
}

bool StartGameData(const std::string& assetsDir, const DataOverrides& overrides, GameData* out,
                   std::string* error) {
  nlohmann::json doc;
  if (!ReadGameData(assetsDir, &doc, error)) return false;
  // The check runs once, after the last override, so it judges the final document and not the
  // steps between.
  for (const auto& [path, value] : overrides) {
    std::string why;
    if (!SetGameDataValue(doc, path, value, &why)) {
      *error = "--set " + path + ": " + why;
      return false;
    }
  }
  return CheckGameData(doc, out, error);
}

GameHost::StartHook GameStart(const GameData& data) {
  return [&data](Engine& engine) {
    RegisterGameScenes(engine, data);
    engine.LoadScene("First");
  };
}

int GameQualityLevel() {
  const Options* options = Options::instance.get();
  return options ? options->qualityLevel : 1;
}

bool SetGameQualityLevel(int level) {
  Options* options = Options::instance.get();
  if (!options) return false;
  // Pressed only on a difference, so asking for the current level changes nothing.
  if (options->qualityLevel != level) options->PressedQualityButton();
  return true;
}

}  // namespace eh
