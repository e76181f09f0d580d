// horizon: the desktop game. Parses the flags, loads and checks the scene data,
// and hands the scenes to the desktop back end.
#include <cstdio>
#include <string>

#include "backends/desktop/desktop.h"
#include "backends/desktop/flags.h"
#include "scenes/scenes.h"

int main(int argc, char** argv) {
  eh::desktop::Flags flags;
  std::string error;
  if (!eh::desktop::ParseFlags(argc, argv, &flags, &error)) {
    std::fprintf(stderr, "horizon: %s\n", error.c_str());
    return 2;
  }
  if (flags.help) {
    std::fputs(eh::desktop::UsageText(), stdout);
    return 0;
  }
  if (flags.version) {
    std::printf("horizon %s\n", EH_APP_VERSION);
    return 0;
  }
  const std::string assets = eh::DefaultAssetsDir();
  nlohmann::json doc;
  eh::GameData data;
  if (!eh::ReadGameData(assets, &doc, &error)) {
    std::fprintf(stderr, "horizon: %s\n", error.c_str());
    return 1;
  }
  for (const auto& [path, text] : flags.sets) {
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
      std::fprintf(stderr, "horizon: --set %s: not JSON: %s\n", path.c_str(), text.c_str());
      return 2;
    }
    if (!eh::SetGameDataValue(doc, path, value, &error)) {
      std::fprintf(stderr, "horizon: --set %s: %s\n", path.c_str(), error.c_str());
      return 2;
    }
  }
  if (!eh::CheckGameData(doc, &data, &error)) {
    std::fprintf(stderr, "horizon: %s\n", error.c_str());
    return flags.sets.empty() ? 1 : 2;
  }
  eh::desktop::DesktopConfig config;
  config.flags = flags;
  config.fontPath = assets + "/fonts/DejaVuSans.ttf";
  config.registerScenes = [&data](eh::Engine& engine) { eh::RegisterGameScenes(engine, data); };
  return eh::desktop::RunDesktop(config);
}
