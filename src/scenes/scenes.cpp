// The three scenes: "First" (the save check), "Main" (the whole game) and
// "BigBangReload" (the cover between a Big Bang and the fresh "Main").
#include "scenes/scenes.h"

#include <memory>
#include <string>

#include "blackhole/player_controller.h"
#include "obstacles/object_pooler.h"
#include "platform/ui.h"
#include "scenes/hud_parts.h"
#include "scenes/scene_data.h"
#include "scenes/world_parts.h"
#include "stages/alien_ship_spawner.h"
#include "stages/object_spawn_manager.h"
#include "stages/space_map_controller.h"
#include "state/data_controller.h"
#include "state/game_controller.h"
#include "state/save_verifier.h"
#include "ui/options.h"
#include "ui/progress_bar_to_next_stage.h"
#include "ui/reward_text_layout.h"
#include "ui/tutorial_controller.h"
#include "ui/ui_controller.h"

namespace eh {
namespace {

// "Main": the world in the order its parts refer to each other, then the interface.
void BuildMain(Scene& scene, const GameData& data) {
  GameController* game = scenes::BuildGameState(scene, data.economy);
  Camera* camera = scenes::BuildCamera(scene, data.blackHole.camera);
  Transform* plane = scenes::BuildBackground(scene, data.blackHole);
  const scenes::BlackHoleRefs hole = scenes::BuildBlackHole(scene, data.blackHole, plane);
  game->playerController = hole.player;
  const scenes::FieldPoints points =
      scenes::BuildFieldPoints(scene, &hole.hole->transform(), data.stages, data.spaceMap);
  scenes::BuildPools(scene, data.spaceMap);
  scenes::BuildStageSpawner(scene, data.stages, points);
  scenes::BuildSpaceMap(scene, data.spaceMap, points);
  const AlienShipSpawner* aliens = scenes::BuildAlienSpawner(scene, data.alien);
  scenes::BuildFingerTrail(scene, data.blackHole, camera);

  const scenes::HudRefs hud = scenes::BuildHud(scene, data);
  hole.player->playerPointsText = hud.moneyText->GetComponent<Text>();
  game->uiController = hud.uiController->GetComponent<UIController>();
  game->tutorialController = hud.tutorial->GetComponent<TutorialController>();
  scenes::BuildUniverse(scene, data, plane, hud.universeNumber);
  // The alien ship's "!" stays in the field, and rewards keep off it while it shows.
  if (const Animator* alert = aliens ? aliens->alienShipAlertAnimator.get() : nullptr; alert && hud.rewards) {
    hud.rewards->AddWorldText(alert->GetComponent<Text>());
  }
}

}  // namespace

void RegisterGameScenes(Engine& engine, const GameData& data) {
  // Creation and first-frame order: the options before every material switcher;
  // the economy's restore before the black hole's, the black hole's (which
  // restores the stage) before the pools and the stage bar read the stage.
  engine.SetExecutionOrder<Options>(-100);
  engine.SetExecutionOrder<DataController>(-95);
  engine.SetExecutionOrder<GameController>(-90);
  engine.SetExecutionOrder<PlayerController>(-80);
  engine.SetExecutionOrder<ObjectSpawnManager>(-70);
  engine.SetExecutionOrder<ObjectPooler>(-60);
  engine.SetExecutionOrder<ProgressBarToNextStage>(-50);
  engine.SetExecutionOrder<SpaceMapController>(-40);

  scenes::RegisterMaterials(engine, data.materials);
  scenes::RegisterTemplates(engine, data);
  auto doc = std::make_shared<const GameData>(data);
  engine.RegisterScene("First", [](Scene& scene) {
    scene.CreateObject("SaveVerifier")->AddComponent<SaveVerifier>();
  });
  engine.RegisterScene("Main", [doc](Scene& scene) { BuildMain(scene, *doc); });
  engine.RegisterScene("BigBangReload", [doc](Scene& scene) { scenes::BuildReloadCover(scene, doc->hud); });
}

}  // namespace eh
