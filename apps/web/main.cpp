// The web page's program: the game's scenes on the web back end. The data
// files and the font are embedded in the build under /assets.
#include <string>

#include <nlohmann/json.hpp>

#include "backends/web/web_platform.h"
#include "blackhole/player_controller.h"
#include "obstacles/obstacle.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "state/game_controller.h"
#include "ui/options.h"
#include "ui/tutorial_controller.h"

namespace {

constexpr const char* kAssetsDir = "/assets";
constexpr const char* kFontPath = "/assets/fonts/game.ttf";

eh::GameData gData;  // the scenes read it for as long as the page runs

bool StartGame(eh::Engine& engine, std::string* error) {
  if (!eh::LoadGameData(kAssetsDir, &gData, error)) return false;
  eh::RegisterGameScenes(engine, gData);
  engine.LoadScene("First");
  return true;
}

int QualityLevel(eh::Engine&) {
  const eh::Options* options = eh::Options::instance.get();
  return options ? options->qualityLevel : 1;
}

// What window.ehState() shows: the economy, the tutorial, live obstacles and
// named buttons, positions in drawing-buffer pixels from the bottom-left corner.
std::string State(eh::Engine& engine) {
  using nlohmann::json;
  json s = json::object();
  s["scene"] = engine.scene().name();
  s["paused"] = engine.paused();
  s["frame"] = engine.time().frameCount();
  s["screen"] = {engine.input().screenWidth(), engine.input().screenHeight()};

  const eh::PlayerController* player = eh::PlayerController::instance.get();
  const eh::GameController* game = eh::GameController::instance.get();
  const eh::TutorialController* tutorial = eh::TutorialController::instance.get();
  s["money"] = player ? json(player->playerPoints) : json();
  s["levels"] = game ? json(game->powerUpLevel) : json();
  s["prices"] = game ? json(game->powerUpMoneyValues) : json();
  json tut = json::object();
  tut["visible"] = tutorial ? tutorial->isVisible : false;
  tut["text"] = tutorial && tutorial->dialogText && tutorial->dialogText->Visible() ? tutorial->dialogText->text
                                                                                    : std::string();
  s["tutorial"] = std::move(tut);

  json obstacles = json::array();
  if (eh::Camera* cam = engine.mainCamera()) {
    for (eh::Obstacle* o : engine.scene().FindAll<eh::Obstacle>()) {
      if (o->isDead || !o->object().activeInHierarchy()) continue;
      const eh::Vec3 p = cam->WorldToScreenPoint(o->transform().position());
      obstacles.push_back({{"name", o->object().name}, {"x", p.x}, {"y", p.y}});
    }
  }
  s["obstacles"] = std::move(obstacles);

  json buttons = json::array();
  const int w = engine.input().screenWidth(), h = engine.input().screenHeight();
  for (eh::Button* b : engine.scene().FindAll<eh::Button>(true)) {
    const eh::Object& o = b->object();
    const eh::UIRect* rect = o.GetComponent<eh::UIRect>();
    if (!rect) continue;
    const eh::Vec4 r = rect->ScreenRect(w, h);
    const eh::Text* label = o.GetComponentInChildren<eh::Text>(true);
    buttons.push_back({{"name", o.name},
                       {"text", label ? label->text : std::string()},
                       {"interactable", b->IsInteractable()},
                       {"visible", o.activeInHierarchy() && (!b->targetGraphic || b->targetGraphic->Visible())},
                       {"x", r.x}, {"y", r.y}, {"w", r.z}, {"h", r.w}});
  }
  s["buttons"] = std::move(buttons);
  return s.dump();
}

}  // namespace

int main() {
  eh::web::WebOptions options;
  options.fontPath = kFontPath;
  eh::web::WebHooks hooks;
  hooks.start = StartGame;
  hooks.qualityLevel = QualityLevel;
  hooks.state = State;
  return eh::web::RunWebGame(options, std::move(hooks)) ? 0 : 1;
}
