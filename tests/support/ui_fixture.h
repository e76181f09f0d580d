// A small main scene for the interface tests: the economy (GameController,
// DataController, PlayerController, a spawn manager for the boss-fight flag),
// the upgrade panel with its three rows, the tutorial screen and the options.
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
#include "stages/object_spawn_manager.h"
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

inline void BuildPanel(Scene& s, Panel& p, const PanelSetup& setup) {
  Engine& e = s.engine();
  // The options come first: material switchers read them when they are created.
  Object* optionsObj = s.CreateObject("Options");
  p.qualityText = s.CreateObject("QualityLabel", &optionsObj->transform())->AddComponent<Text>();
  p.hapticsText = s.CreateObject("HapticsLabel", &optionsObj->transform())->AddComponent<Text>();
  Options* options = optionsObj->AddComponent<Options>();
  options->qualityText = p.qualityText;
  options->hapticsText = p.hapticsText;
  p.options = options;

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
  canvas->AddComponent<Canvas>();
  Object* panelObj = s.CreateObject("UpgradePanel", &canvas->transform());
  auto* ui = panelObj->AddComponent<UIController>();
  ui->powerUpAnimator = panelObj->AddComponent<Animator>();
  for (int i = 0; i < 3; ++i) {
    Object* row = s.CreateObject("Row" + std::to_string(i), &panelObj->transform());
    Object* buttonObj = s.CreateObject("Buy", &row->transform());
    p.buttonGraphics[i] = buttonObj->AddComponent<Image>();
    p.buttons[i] = buttonObj->AddComponent<Button>();
    p.buttons[i]->targetGraphic = p.buttonGraphics[i].get();
    p.priceTexts[i] = s.CreateObject("Price", &buttonObj->transform())->AddComponent<Text>();
    p.levelTexts[i] = s.CreateObject("Level", &row->transform())->AddComponent<Text>();
    p.bars[i] = s.CreateObject("Bar", &row->transform())->AddComponent<Image>();
    p.bars[i]->fillAmount = 0.f;
    p.rowAnimators[i] = row->AddComponent<Animator>();
    auto* pb = row->AddComponent<PowerupButton>();
    pb->id = i;
    pb->progressBar = p.bars[i];
    pb->button = p.buttons[i];
    pb->animator = p.rowAnimators[i];
    p.rows[i] = pb;
    ui->powerUpBuyButton.push_back(p.buttons[i]);
    ui->powerUpBuyButtonText.push_back(p.priceTexts[i]);
    ui->powerUpValueText.push_back(p.levelTexts[i]);
    ui->powerupButtons.push_back(pb);
  }
  Object* block = s.CreateObject("BossBlocker", &panelObj->transform());
  block->SetActive(false);
  ui->bossBlockUI = block;
  p.bossBlock = block;
  Object* bonus = s.CreateObject("BonusText", &canvas->transform());
  p.bonusText = bonus->AddComponent<Text>();
  p.bonusAnimator = bonus->AddComponent<Animator>();
  ui->bonusMoneyText = p.bonusText;
  ui->bonusMoneyTextAnimator = p.bonusAnimator;
  ui->coinText = s.CreateObject("CoinText", &canvas->transform());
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
  Object* tut = s.CreateObject("Tutorial", &canvas->transform());
  p.tutorialGroup = tut->AddComponent<CanvasGroup>();
  p.tutorialGroup->alpha = 0.f;
  p.tutorialGroup->interactable = false;
  p.tutorialGroup->blocksRaycasts = false;
  p.hand = s.CreateObject("Hand", &tut->transform())->AddComponent<UIRect>();
  Object* dialogObj = s.CreateObject("Dialog", &tut->transform());
  p.dialog = dialogObj->AddComponent<UIRect>();
  p.dialogText = s.CreateObject("DialogText", &dialogObj->transform())->AddComponent<Text>();
  auto* tutorial = tut->AddComponent<TutorialController>();
  tutorial->hand = p.hand;
  tutorial->dialogRect = p.dialog;
  tutorial->dialogText = p.dialogText;
  tutorial->tutorialCanvasGroup = p.tutorialGroup;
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
