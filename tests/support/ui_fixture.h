// A small main scene for the interface tests: the economy (GameController,
// DataController, PlayerController, a spawn manager for the boss-fight flag)
// made by hand, and the game's own upgrade panel with its three rows, bonus
// text, tutorial screen and options screen, built from the shipped interface data.
// A Session is one start of the game on a store that outlives it, so a new
// Session on the same store is a restart.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "backends/headless/headless.h"
#include "blackhole/player_controller.h"
#include "obstacles/material_optimizer.h"
#include "obstacles/obstacle.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/hud_parts.h"
#include "stages/object_spawn_manager.h"
#include "support/shipped_data.h"
#include "state/data_controller.h"
#include "state/game_controller.h"
#include "ui/coin_spawner.h"
#include "ui/options.h"
#include "ui/powerup_button.h"
#include "ui/tutorial_controller.h"
#include "ui/ui_coin.h"
#include "ui/ui_controller.h"

namespace eh::uitest {

struct PanelSetup {
  std::vector<int> basePrices{50, 100, 200};
  std::vector<int> maxLevels{6, 6, 6};
  int memoryMB = 4096;
  std::string decimalSeparator = ".";
};

struct Panel {
  Ref<Options> options;
  Ref<Text> qualityText, hapticsText;
  Ref<MeshRenderer> switcherRenderer;  // carries a MaterialOptimizer
  Material* highMaterial = nullptr;
  Material* lowMaterial = nullptr;

  Ref<DataController> data;
  Ref<GameController> game;
  Ref<PlayerController> player;
  Ref<ObjectSpawnManager> spawner;

  Ref<UIController> ui;
  std::array<Ref<PowerupButton>, 3> rows;
  std::array<Ref<Button>, 3> buttons;
  std::array<Ref<Image>, 3> buttonGraphics;
  std::array<Ref<Text>, 3> priceTexts;
  std::array<Ref<Text>, 3> levelTexts;
  std::array<Ref<Image>, 3> bars;
  std::array<Ref<Animator>, 3> rowAnimators;
  Ref<Object> bossBlock;
  Ref<Text> bonusText;
  Ref<Animator> bonusAnimator;

  Ref<TutorialController> tutorial;
  Ref<CanvasGroup> tutorialGroup;
  Ref<UIRect> hand, dialog;
  Ref<Text> dialogText;
};

// The game's own options screen, upgrade panel, bonus text and tutorial screen
// (built as "Main" builds them) around a hand-made economy.
inline void BuildPanel(Scene& s, Panel& p, const PanelSetup& setup) {
  Engine& e = s.engine();
  const HudData& hud = test::ShippedData().hud;
  scenes::Ui kit(s, hud);
  // The options come first: material switchers read them when they are created.
  p.options = scenes::BuildOptionsScreen(kit, hud.texts, nullptr);
  p.qualityText = p.options->qualityText;
  p.hapticsText = p.options->hapticsText;

  p.highMaterial = e.materials().Create("ui_test_high");
  p.lowMaterial = e.materials().Create("ui_test_low");
  Object* planet = s.CreateObject("Planet");
  p.switcherRenderer = planet->AddComponent<MeshRenderer>();
  auto* switcher = planet->AddComponent<MaterialOptimizer>();
  switcher->highConfigMaterial = p.highMaterial;
  switcher->lowConfigMaterial = p.lowMaterial;
  switcher->meshRenderer = p.switcherRenderer;

  p.data = s.CreateObject("DataController")->AddComponent<DataController>();
  p.spawner = s.CreateObject("SpawnManager")->AddComponent<ObjectSpawnManager>();
  p.player = s.CreateObject("BlackHole")->AddComponent<PlayerController>();

  Object* canvas = s.CreateObject("HUD");
  kit.RootCanvas(canvas, 0);
  Object* coinTarget = s.CreateObject("CoinText", &canvas->transform());
  const auto upgrades = test::Upgrades(setup.basePrices, setup.maxLevels);
  const scenes::UpgradePanel panel = scenes::BuildUpgradePanel(kit, &canvas->transform(), hud, upgrades, coinTarget);
  UIController* ui = panel.controller;
  for (size_t i = 0; i < 3; ++i) {
    p.rows[i] = ui->powerupButtons[i];
    p.buttons[i] = ui->powerUpBuyButton[i];
    p.buttonGraphics[i] = dynamic_cast<Image*>(p.buttons[i]->targetGraphic.get());
    p.priceTexts[i] = ui->powerUpBuyButtonText[i];
    p.levelTexts[i] = ui->powerUpValueText[i];
    p.bars[i] = p.rows[i]->progressBar;
    p.rowAnimators[i] = p.rows[i]->animator;
  }
  p.bossBlock = ui->bossBlockUI;
  scenes::BuildBonusText(kit, &canvas->transform(), hud.bonusShowSeconds, ui);
  p.bonusText = ui->bonusMoneyText;
  p.bonusAnimator = ui->bonusMoneyTextAnimator;
  p.ui = ui;

  // Flying coins of a filled bar.
  e.RegisterTemplate(ObjectTemplate{"UITestCoin", [](Object& root) {
                                      root.AddComponent<UIRect>();
                                      root.AddComponent<Image>();
                                      root.AddComponent<UICoin>();
                                    }});
  auto* coins = s.CreateObject("CoinSpawner", &canvas->transform())->AddComponent<CoinSpawner>();
  coins->coinPrefab = e.FindTemplate("UITestCoin");

  // The tutorial screen starts hidden.
  TutorialController* tutorial = scenes::BuildTutorial(kit);
  p.tutorialGroup = tutorial->tutorialCanvasGroup;
  p.hand = tutorial->hand;
  p.dialog = tutorial->dialogRect;
  p.dialogText = tutorial->dialogText;
  p.tutorial = tutorial;

  auto* game = s.CreateObject("GameController")->AddComponent<GameController>();
  game->defaultPowerUpMoneyValues = setup.basePrices;
  game->powerUpMoneyValues = std::vector<int>(setup.basePrices.size(), 0);
  game->maxPowerUpLevel = setup.maxLevels;
  game->playerController = p.player;
  game->uiController = ui;
  game->tutorialController = tutorial;
  p.game = game;
}

// One start of the game on `store`.
class Session {
 public:
  explicit Session(PreferenceStore& store, PanelSetup setup = {})
      : platform_(MakeOptions(store)) {
    Engine& e = platform_.engine();
    platform_.device().systemMemoryMB = setup.memoryMB;
    platform_.device().decimalSeparator = setup.decimalSeparator;
    // The economy restores before the black hole reads it.
    e.SetExecutionOrder<GameController>(-10);
    e.RegisterScene("Main", [this, setup](Scene& s) { BuildPanel(s, panel, setup); });
    e.LoadScene("Main");
    platform_.Step(1);
  }

  HeadlessPlatform& platform() { return platform_; }
  Engine& engine() { return platform_.engine(); }
  Panel panel;

  // Gives the player money through the black hole's money update.
  void AddMoney(int64_t amount) { panel.player->UpdatePlayerPoints(amount); }
  // A tap on buy button `index`; ignored while the button is not interactable.
  bool Tap(int index) {
    Button* b = panel.buttons[static_cast<size_t>(index)].get();
    if (!b || !b->IsInteractable()) return false;
    b->Click();
    return true;
  }
  // Kills a fresh obstacle by touch.
  void DamageObstacle() {
    auto* o = engine().scene().CreateObject("Planet")->AddComponent<Obstacle>();
    o->TakeActiveDamage(1);
  }

 private:
  static HeadlessOptions MakeOptions(PreferenceStore& store) {
    HeadlessOptions o;
    o.store = &store;
    return o;
  }
  HeadlessPlatform platform_;
};

}  // namespace eh::uitest
