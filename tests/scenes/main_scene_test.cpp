// The real game start: "First" checks the store and opens "Main", which fills
// its pools and map, shows the tutorial's first step and runs without warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "obstacles/object_pooler.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "stages/boss.h"
#include "stages/object_spawn_manager.h"
#include "state/game_controller.h"
#include "ui/tutorial_controller.h"

namespace eh {
namespace {

GameData LoadAssets() {
  GameData data;
  std::string error;
  EXPECT_TRUE(LoadGameData(DefaultAssetsDir(), &data, &error)) << error;
  return data;
}

struct MainScene : ::testing::Test {
  HeadlessPlatform platform;
  Engine& engine = platform.engine();
  GameData data = LoadAssets();
  void Start(double seconds) {
    RegisterGameScenes(engine, data);
    engine.LoadScene("First");
    platform.StepSeconds(seconds);
  }
  Button* ButtonNamed(const std::string& name) {
    Object* o = engine.scene().FindObject(name);
    return o ? o->GetComponent<Button>() : nullptr;
  }
};

TEST_F(MainScene, FirstOpensMainWithTutorialPoolsAndMap) {
  // Only the start-up refill, and before any of its objects can reach the centre.
  data.spaceMap.spawnTimer = 60.f;
  Start(2.0);
  ASSERT_EQ(engine.scene().name(), "Main");

  TutorialController* tutorial = TutorialController::instance.get();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->isVisible);
  EXPECT_NEAR(tutorial->tutorialCanvasGroup->alpha, 1.f, 1e-4f);
  EXPECT_EQ(tutorial->dialogText->text, TutorialController::kFirstText);
  ASSERT_TRUE(GameController::instance);
  EXPECT_TRUE(GameController::instance->tutorialIsOn);

  ObjectPooler* pooler = ObjectPooler::instance.get();
  ASSERT_NE(pooler, nullptr);
  EXPECT_TRUE(pooler->canSpawn);
  EXPECT_EQ(pooler->poolDictionary.size(), 19u);
  for (int k = 1; k <= 12; ++k) EXPECT_TRUE(pooler->poolDictionary.count("planet_" + std::to_string(k))) << k;
  for (int k = 0; k <= 6; ++k) EXPECT_TRUE(pooler->poolDictionary.count("meteor_" + std::to_string(k))) << k;

  // The map's start-up refill handed out one object per planet and meteor asked for.
  int inPlay = 0;
  for (auto& [tag, queue] : pooler->poolDictionary) {
    for (auto& obj : queue) {
      if (obj && obj->activeSelf() && obj->CompareTag("Obstacles")) ++inPlay;
    }
  }
  const int expected = data.spaceMap.planetsQtd + data.spaceMap.meteorsQtd;
  EXPECT_EQ(inPlay, expected);

  // The first price shown is the base price less 25.
  Object* price = engine.scene().FindObject("buy.0.price");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->GetComponent<Text>()->text,
            std::to_string(data.economy.upgrades[0].basePrice - 25));

  for (const char* name : {"buy.0", "buy.1", "buy.2", "panel.open", "panel.close", "options.open", "options.close",
                           "options.quality", "options.haptics", "offline.close"}) {
    EXPECT_NE(ButtonNamed(name), nullptr) << name;
  }
  EXPECT_NE(engine.scene().FindObject("BlackHole"), nullptr);
  ASSERT_NE(engine.mainCamera(), nullptr);
  EXPECT_EQ(engine.mainCamera()->object().name, "MainCamera");

  for (const LogLine& line : platform.log().lines()) {
    EXPECT_NE(line.level, LogLevel::Warning) << line.text;
  }
}

// Nothing drawn over a visible button takes its touches: a tap at the centre
// of each button reaches that button, with the panel open and closed and with
// the options screen up.
TEST_F(MainScene, TapsReachTheVisibleButtons) {
  // Money enough for every upgrade: a button that cannot be bought stops taps itself.
  platform.store().SetString("AppVersion", "test");
  platform.store().SetString("playerCoins", "100000");
  Start(1.0);
  ASSERT_EQ(engine.scene().name(), "Main");
  auto reachable = [&](const char* name) {
    Button* b = ButtonNamed(name);
    if (!b) return false;
    const Vec4 r = b->GetComponent<UIRect>()->ScreenRect(1080, 1920);
    return engine.ui().ButtonAt(Vec2(r.x + r.z / 2.f, r.y + r.w / 2.f)) == b;
  };
  for (const char* name : {"buy.0", "buy.1", "buy.2", "panel.close", "options.open"}) {
    EXPECT_TRUE(reachable(name)) << name;
  }
  EXPECT_FALSE(reachable("panel.open")) << "the open panel covers its open button";

  ButtonNamed("panel.close")->Click();
  platform.StepSeconds(0.5);
  EXPECT_TRUE(reachable("panel.open"));
  const Vec4 hidden = ButtonNamed("buy.0")->GetComponent<UIRect>()->ScreenRect(1080, 1920);
  EXPECT_LT(hidden.y + hidden.w, 0.f) << "the closed panel is below the screen";
  ButtonNamed("panel.open")->Click();
  platform.StepSeconds(0.5);
  EXPECT_TRUE(reachable("buy.0"));

  ButtonNamed("options.open")->Click();
  platform.Step(1);
  for (const char* name : {"options.quality", "options.haptics", "options.close"}) {
    EXPECT_TRUE(reachable(name)) << name;
  }
  EXPECT_FALSE(reachable("buy.0")) << "the options screen is modal";
  const std::string quality = engine.scene().FindObject("options.quality.label")->GetComponent<Text>()->text;
  ButtonNamed("options.quality")->Click();
  EXPECT_NE(engine.scene().FindObject("options.quality.label")->GetComponent<Text>()->text, quality);
  ButtonNamed("options.close")->Click();
  platform.Step(1);
  EXPECT_TRUE(reachable("buy.0"));
}

// A saved game one size level short of the first boss: buying it brings the
// boss, taps in the upper half beat it, and the stage is stored.
TEST_F(MainScene, FirstBossComesAndIsBeaten) {
  PreferenceStore& store = platform.store();
  store.SetString("AppVersion", "test");
  store.SetString("playerCoins", "1000000");
  store.SetInt("tutorialPhase", 2);
  const int firstBossLevel = data.stages.stages[1].stageLevel;
  store.SetInt("powerUpLevel_0", firstBossLevel - 1);
  Start(1.0);
  ASSERT_EQ(engine.scene().name(), "Main");
  Button* buy = ButtonNamed("buy.0");
  ASSERT_NE(buy, nullptr);
  ASSERT_TRUE(buy->interactable);
  buy->Click();
  platform.Step(1);
  ObjectSpawnManager* stages = ObjectSpawnManager::instance.get();
  ASSERT_TRUE(stages->isOnBossFight);
  ASSERT_EQ(engine.scene().FindAll<Boss>().size(), 1u);
  EXPECT_TRUE(engine.scene().FindObject("boss.block")->activeInHierarchy());

  for (int i = 0; i < 600 && !engine.scene().FindAll<Boss>().empty() && stages->isOnBossFight; ++i) {
    platform.touches().Down(0, {540.f, 1600.f});
    platform.Step(1);
    platform.touches().Up(0);
    platform.Step(11);
  }
  platform.StepSeconds(4.0);
  EXPECT_FALSE(stages->isOnBossFight);
  EXPECT_TRUE(engine.scene().FindAll<Boss>().empty());
  EXPECT_EQ(store.GetInt("LastUnlockedStage", -1), firstBossLevel);
  EXPECT_EQ(stages->GetCurrentStageIndex(), 1);
  for (const LogLine& line : platform.log().lines()) {
    EXPECT_NE(line.level, LogLevel::Warning) << line.text;
  }
}

// The last size level plays the Big Bang and a fresh "Main" starts under the
// reload cover, with the prestige raised and the run's progress gone.
TEST_F(MainScene, BigBangReloadsAFreshMain) {
  PreferenceStore& store = platform.store();
  store.SetString("AppVersion", "test");
  store.SetInt("tutorialPhase", 2);
  const std::vector<StageData>& stagesData = data.stages.stages;
  const int maxLevel = data.economy.upgrades[0].maxLevel;
  store.SetInt("powerUpLevel_0", maxLevel - 1);
  store.SetInt("LastUnlockedStage", stagesData[stagesData.size() - 2].stageLevel);
  store.SetString("playerCoins", "2000000000");
  Start(1.0);
  ASSERT_EQ(engine.scene().name(), "Main");
  ButtonNamed("buy.0")->Click();
  platform.StepSeconds(6.5);
  EXPECT_EQ(store.GetInt("prestigeLevel", 1), 2);
  ASSERT_EQ(engine.scene().name(), "Main");
  EXPECT_FALSE(store.HasKey("powerUpLevel_1"));
  EXPECT_EQ(engine.scene().FindObject("buy.0.price")->GetComponent<Text>()->text,
            std::to_string(data.economy.upgrades[0].basePrice - 25));
  Object* cover = engine.scene().FindObject("BigBangReloader");
  ASSERT_NE(cover, nullptr);
  platform.StepSeconds(2.5);
  EXPECT_EQ(engine.scene().FindObject("BigBangReloader"), nullptr);
  for (const LogLine& line : platform.log().lines()) {
    EXPECT_NE(line.level, LogLevel::Warning) << line.text;
  }
}

}  // namespace
}  // namespace eh
