// A small main scene for the economy and black-hole tests: DataController,
// GameController, PlayerController (with its colliders, plane, camera and
// visuals), a spawn manager for the stage and boss-fight flag and the money
// counter, made by hand; the game's own upgrade panel with three rows, bonus
// text and tutorial screen, built from the shipped interface data.
// A Start is one start of the game on a store that outlives it, so a second
// Start on the same store is a restart.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "blackhole/player_controller.h"
#include "blackhole/tornado_visual_controller.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/hud_parts.h"
#include "stages/object_spawn_manager.h"
#include "state/data_controller.h"
#include "state/game_controller.h"
#include "support/shipped_data.h"
#include "ui/money_indicator.h"
#include "ui/powerup_button.h"
#include "ui/tutorial_controller.h"
#include "ui/ui_controller.h"

namespace eh::statetest {

struct WorldSetup {
  std::vector<int> basePrices{50, 100, 200};
  std::vector<int> maxLevels{10, 10, 10};
  float orthoSize = 100.f;
  Vec3 planeScale{10.f, 1.f, 20.f};
  float areaRadius = 3.f;
  float areaVisualScale = 2.f;
  std::string decimalSeparator = ".";
  // Body colour of the black hole by damage level ("NoiseColor" of bodyMaterial).
  std::vector<Color> damageColors{Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1),
                                  Color(1, 1, 0, 1), Color(0, 1, 1, 1)};
  // Extra objects for a test, built after the standard ones.
  std::function<void(Scene&)> extra;
};

struct World {
  Ref<DataController> data;
  Ref<GameController> game;
  Ref<PlayerController> player;
  Ref<ObjectSpawnManager> spawner;
  Ref<UIController> ui;
  Ref<TutorialController> tutorial;
  Ref<MoneyIndicator> money;
  Ref<Text> moneyText;
  Ref<Camera> camera;
  Ref<Transform> plane;
  Ref<Object> areaVisual;
  Ref<Animator> popAnimator;
  Ref<Animator> visualAnimator;
  Material* bodyMaterial = nullptr;
  std::array<Ref<Button>, 3> buttons;
  std::array<Ref<Text>, 3> priceTexts;
  std::array<Ref<Text>, 3> levelTexts;
  std::array<Ref<Image>, 3> bars;
  std::array<Ref<PowerupButton>, 3> rows;
};

inline void BuildWorld(Scene& s, World& w, const WorldSetup& setup) {
  Object* cam = s.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().localPosition = Vec3(0.f, 1500.f, 0.f);
  cam->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
  w.camera = cam->AddComponent<Camera>();
  w.camera->orthographicSize = setup.orthoSize;

  w.data = s.CreateObject("DataController")->AddComponent<DataController>();
  w.spawner = s.CreateObject("SpawnManager")->AddComponent<ObjectSpawnManager>();

  Object* canvas = s.CreateObject("HUD");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<UIRect>();
  Object* counter = s.CreateObject("Money", &canvas->transform());
  counter->AddComponent<UIRect>();
  w.moneyText = counter->AddComponent<Text>();
  w.money = counter->AddComponent<MoneyIndicator>();

  Object* plane = s.CreateObject("Plane");
  plane->transform().localScale = setup.planeScale;
  w.plane = &plane->transform();

  Object* hole = s.CreateObject("BlackHole");
  auto* area = hole->AddComponent<SphereCollider>();
  area->isTrigger = true;
  area->radius = setup.areaRadius;
  hole->AddComponent<Rigidbody>();
  Object* areaVisual = s.CreateObject("AreaVisual", &hole->transform());
  areaVisual->transform().localScale = Vec3(setup.areaVisualScale);
  w.areaVisual = areaVisual;
  Object* spell = s.CreateObject("Spell", &hole->transform());
  auto* spellCollider = spell->AddComponent<CapsuleCollider>();
  spellCollider->isTrigger = true;
  Object* center = s.CreateObject("Center", &hole->transform());
  Object* bigBang = s.CreateObject("BigBangVisual", &hole->transform());
  Object* boss = s.CreateObject("BossVisual", &hole->transform());
  Object* visuals = s.CreateObject("Visuals", &hole->transform());
  auto* visual = visuals->AddComponent<TornadoVisualController>();
  w.bodyMaterial = s.engine().materials().Create("state_test_body");
  visual->firstMaterialShader = w.bodyMaterial;
  visual->firstColor = setup.damageColors;
  w.popAnimator = hole->AddComponent<Animator>();
  w.visualAnimator = visuals->AddComponent<Animator>();
  auto* player = hole->AddComponent<PlayerController>();
  player->playerPointsText = w.moneyText;
  player->tornadoAreaOfInfluenceViusal = areaVisual;
  player->spellCollider = spellCollider;
  player->spellVisual = &spell->transform();
  player->tornadoCenter = &center->transform();
  player->playerUpgradeAnimator = w.popAnimator;
  player->visualController = visual;
  player->visualUpgradeTornadoAnim = w.visualAnimator;
  player->planeBg = &plane->transform();
  player->blackHoleBigBangAnimator = &bigBang->transform();
  player->blackHoleBossAnimator = &boss->transform();
  player->defaultSpellRadius = 1.f;
  player->maxSpellRadius = 4.f;
  w.player = player;

  // The game's own upgrade panel, bonus text and tutorial screen.
  scenes::Ui kit(s, test::ShippedData().hud);
  Object* coinTarget = s.CreateObject("CoinText", &canvas->transform());
  coinTarget->AddComponent<UIRect>();
  const auto upgrades = test::Upgrades(setup.basePrices, setup.maxLevels);
  UIController* ui =
      scenes::BuildUpgradePanel(kit, &canvas->transform(), test::ShippedData().hud, upgrades, coinTarget).controller;
  for (size_t i = 0; i < 3; ++i) {
    w.rows[i] = ui->powerupButtons[i];
    w.buttons[i] = ui->powerUpBuyButton[i];
    w.priceTexts[i] = ui->powerUpBuyButtonText[i];
    w.levelTexts[i] = ui->powerUpValueText[i];
    w.bars[i] = w.rows[i]->progressBar;
  }
  scenes::BuildBonusText(kit, &canvas->transform(), test::ShippedData().hud.bonusShowSeconds, ui);
  w.ui = ui;
  w.tutorial = scenes::BuildTutorial(kit);

  auto* game = s.CreateObject("GameController")->AddComponent<GameController>();
  game->defaultPowerUpMoneyValues = setup.basePrices;
  game->powerUpMoneyValues = std::vector<int>(setup.basePrices.size(), 0);
  game->maxPowerUpLevel = setup.maxLevels;
  game->playerController = player;
  game->uiController = ui;
  game->tutorialController = w.tutorial;
  w.game = game;

  if (setup.extra) setup.extra(s);
}

// One start of the main scene on `store`; the first frame has run when it returns.
class Start {
 public:
  explicit Start(PreferenceStore& store, WorldSetup setup = {}) : platform_(MakeOptions(store)) {
    Engine& e = platform_.engine();
    platform_.device().decimalSeparator = setup.decimalSeparator;
    // The economy restores before the black hole reads it; the store flush comes last.
    e.SetExecutionOrder<GameController>(-10);
    e.SetExecutionOrder<DataController>(100);
    e.RegisterScene("Main", [this, setup](Scene& s) { BuildWorld(s, world, setup); });
    e.RegisterScene("BigBangReload", [](Scene&) {});
    e.LoadScene("Main");
    platform_.Step(1);
  }

  HeadlessPlatform& platform() { return platform_; }
  Engine& engine() { return platform_.engine(); }
  World world;

 private:
  static HeadlessOptions MakeOptions(PreferenceStore& store) {
    HeadlessOptions o;
    o.store = &store;
    return o;
  }
  HeadlessPlatform platform_;
};

}  // namespace eh::statetest
