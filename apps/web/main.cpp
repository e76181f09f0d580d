// The web page's program: the game's scenes on the web back end. The scene
// data (checked and packed at build time) and the font are built into the
// program as bytes: the page has no file system.
#include <cstddef>
#include <string>

#include "backends/web/web_platform.h"
#include "host/dump.h"
#include "host/game_start.h"
#include "platform/engine.h"
#include "recording.h"
#include "scenes/data_reader.h"

namespace eh::web {
extern const unsigned char kPackedSceneData[];
extern const std::size_t kPackedSceneData_size;
extern const unsigned char kGameFont[];
extern const std::size_t kGameFont_size;
}  // namespace eh::web

namespace {

eh::GameData gData;  // the scenes read it for as long as the page runs

bool StartGame(eh::Engine& engine, std::string* error) {
  if (!eh::CheckPackedGameData(eh::web::kPackedSceneData, eh::web::kPackedSceneData_size, &gData, error)) {
    return false;
  }
  eh::GameStart(gData)(engine);
  return true;
}

// What window.ehState() shows: the simulator's dump of the running game, with
// the screen positions of the living obstacles and the named buttons (drawing-
// buffer pixels from the bottom-left corner). The page keeps no event lists:
// the console has the log.
std::string State(eh::Engine& engine) {
  eh::DumpOptions options;
  options.screen = true;
  // Store texts need not be UTF-8 (a damaged save): such bytes are shown as U+FFFD.
  return eh::BuildDump(eh::DumpSource::OfEngine(engine), eh::RunStats{}, options)
      .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

int main() {
  eh::web::WebOptions options;
  options.fontData = eh::web::kGameFont;
  options.fontSize = eh::web::kGameFont_size;
  eh::web::WebHooks hooks;
  hooks.start = StartGame;
  hooks.qualityLevel = [](eh::Engine&) { return eh::GameQualityLevel(); };
  hooks.state = State;
  if (eh::web::PageHasParameter("record")) eh::web::SetUpRecording(&options, &hooks);
  return eh::web::RunWebGame(options, std::move(hooks)) ? 0 : 1;
}
