// The road from a Big Bang to a fresh run: prestige raised and flushed, the show,
// "BigBangReload" at 6 s, the nine run keys wiped (and flushed) while the other
// six stay, the cover surviving into the new "Main", fading out in 2 s and going.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "bigbang/big_bang_controller.h"
#include "bigbang/big_bang_reloader.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "state/game_controller.h"

namespace eh {
namespace {

const std::vector<std::string> kWipedKeys = {
    "playerCoins",         "powerUpLevel_0",          "powerUpLevel_1",
    "powerUpLevel_2",      "powerupProgressValues_0", "powerupProgressValues_1",
    "powerupProgressValues_2", "LastPlayedDate",      "LastUnlockedStage"};
const std::vector<std::string> kKeptKeys = {"tutorialPhase", "prestigeLevel", "AppVersion",
                                            "qualityLevel",  "isHapticsEnabled",
                                            "hasCheckedPerformance"};

// What the test watches from inside the scenes.
struct Record {
  // Per creation of "Main": which of the fifteen keys the store held.
  std::vector<std::map<std::string, bool>> keysAtMainCreation;
  // Cover alpha seen by every per-frame callback of "Main" while a reloader lives.
  std::vector<float> coverAlpha;
  int framesOfMain = 0;
};

// Sits in "Main": notes the store on creation and the cover each frame.
class MainProbe : public Component {
 public:
  Record* record = nullptr;
  void OnCreate() override {
    std::map<std::string, bool> keys;
    for (const auto& k : kWipedKeys) keys[k] = prefs().HasKey(k);
    for (const auto& k : kKeptKeys) keys[k] = prefs().HasKey(k);
    record->keysAtMainCreation.push_back(keys);
  }
  void OnFrame() override {
    ++record->framesOfMain;
    if (auto* reloader = scene().FindFirst<BigBangReloader>()) {
      record->coverAlpha.push_back(reloader->canvasGroup->alpha);
    }
  }
};

void FillFinishedRun(PreferenceStore& store) {
  store.SetString("playerCoins", "123456");
  store.SetInt("powerUpLevel_0", 20);
  store.SetInt("powerUpLevel_1", 7);
  store.SetInt("powerUpLevel_2", 5);
  store.SetInt("powerupProgressValues_0", 4);
  store.SetInt("powerupProgressValues_1", 2);
  store.SetInt("powerupProgressValues_2", 1);
  store.SetString("LastPlayedDate", "2025/01/01 11:00");
  store.SetInt("LastUnlockedStage", 10);
  store.SetInt("tutorialPhase", 2);
  store.SetInt("prestigeLevel", 1);
  store.SetString("AppVersion", "1.0");
  store.SetInt("qualityLevel", 0);
  store.SetInt("isHapticsEnabled", 0);
  store.SetInt("hasCheckedPerformance", 1);
}

struct ReloadFixture : ::testing::Test {
  void SetUp() override {
    FillFinishedRun(p.store());
    Engine& e = p.engine();
    e.RegisterScene("Main", [this](Scene& s) {
      game = s.CreateObject("GameController")->AddComponent<GameController>();
      game->defaultPowerUpMoneyValues = {100, 200, 300};
      game->powerUpMoneyValues = {100, 200, 300};
      game->maxPowerUpLevel = {20, 20, 20};
      s.CreateObject("BigBang")->AddComponent<BigBangController>();
      s.CreateObject("Probe")->AddComponent<MainProbe>()->record = &record;
    });
    e.RegisterScene("BigBangReload", [this](Scene& s) {
      Object* cover = s.CreateObject("Cover");
      cover->AddComponent<Canvas>();
      coverGroup = cover->AddComponent<CanvasGroup>();
      auto* reloader = cover->AddComponent<BigBangReloader>();
      reloader->canvasGroup = coverGroup.get();
      this->reloader = reloader;
    });
    e.LoadScene("Main");
    p.Step(1);
  }

  // Steps frames until the scene is `name`; returns the number of frames stepped.
  int StepUntilScene(const std::string& name, int limit) {
    for (int i = 1; i <= limit; ++i) {
      p.Step(1);
      if (p.engine().scene().name() == name) return i;
    }
    return -1;
  }

  HeadlessPlatform p;
  Record record;
  Ref<GameController> game;
  Ref<BigBangReloader> reloader;
  Ref<CanvasGroup> coverGroup;
};

TEST_F(ReloadFixture, PrestigeIsRaisedAndFlushedBeforeTheShow) {
  const int savesBefore = static_cast<MemoryStore&>(p.store()).saveCount();
  game->BigBang();

  EXPECT_EQ(game->prestigeLevel, 2);
  EXPECT_EQ(p.store().GetInt("prestigeLevel", 1), 2);
  auto& store = static_cast<MemoryStore&>(p.store());
  EXPECT_EQ(store.saveCount(), savesBefore + 1);
  const ParseResult saved = ParseStore(store.savedText());
  ASSERT_TRUE(saved.intact);
  bool found = false;
  for (const auto& entry : saved.entries) {
    if (entry.key == "prestigeLevel") {
      found = true;
      EXPECT_EQ(entry.intValue, 2);
    }
  }
  EXPECT_TRUE(found) << "the raised prestige level is on storage at once";
  EXPECT_EQ(p.engine().scene().name(), "Main");
}

TEST_F(ReloadFixture, ReloadSceneComesAtSixSecondsAndMainOneFrameLater) {
  game->BigBang();
  const int framesToReload = StepUntilScene("BigBangReload", 400);
  // 6 s at 60 frames per second, give or take a frame of rounding.
  EXPECT_GE(framesToReload, 359);
  EXPECT_LE(framesToReload, 361);
  EXPECT_EQ(StepUntilScene("Main", 5), 1);
}

TEST_F(ReloadFixture, NewMainFindsExactlyTheNineRunKeysGone) {
  game->BigBang();
  ASSERT_GT(StepUntilScene("BigBangReload", 400), 0);
  ASSERT_EQ(StepUntilScene("Main", 5), 1);

  ASSERT_EQ(record.keysAtMainCreation.size(), 2u);
  const auto& before = record.keysAtMainCreation[0];
  const auto& after = record.keysAtMainCreation[1];
  for (const auto& key : kWipedKeys) {
    EXPECT_TRUE(before.at(key)) << key;
    EXPECT_FALSE(after.at(key)) << key << " survived the reload";
  }
  for (const auto& key : kKeptKeys) EXPECT_TRUE(after.at(key)) << key << " was lost";
  EXPECT_EQ(p.store().GetInt("prestigeLevel", 1), 2);
  EXPECT_EQ(p.store().GetInt("tutorialPhase", 0), 2);
  EXPECT_EQ(p.store().GetInt("qualityLevel", 1), 0);
  EXPECT_EQ(p.store().GetInt("isHapticsEnabled", 1), 0);
  EXPECT_EQ(p.store().GetString("AppVersion", "empty"), "1.0");
  EXPECT_EQ(p.store().GetInt("hasCheckedPerformance", 0), 1);

  // The new run starts as a new game with the prestige kept.
  p.Step(1);
  ASSERT_TRUE(game);
  EXPECT_EQ(game->prestigeLevel, 2);
  EXPECT_EQ(game->powerUpLevel[0], 0);
  EXPECT_EQ(game->powerUpMoneyValues[0], 75);
}

// A crash right after the reload must not find the finished run on storage:
// it would restart at the last size level and raise the prestige again.
TEST_F(ReloadFixture, WipeIsOnStorageBeforeTheNewMainStarts) {
  game->BigBang();
  auto& store = static_cast<MemoryStore&>(p.store());
  const int savesAfterPrestige = store.saveCount();
  ASSERT_GT(StepUntilScene("BigBangReload", 400), 0);
  EXPECT_EQ(store.saveCount(), savesAfterPrestige + 1);
  const ParseResult saved = ParseStore(store.savedText());
  ASSERT_TRUE(saved.intact);
  std::map<std::string, bool> onDisk;
  for (const auto& entry : saved.entries) onDisk[entry.key] = true;
  for (const auto& key : kWipedKeys) EXPECT_FALSE(onDisk[key]) << key << " still on storage";
  EXPECT_TRUE(onDisk["prestigeLevel"]);
  EXPECT_TRUE(onDisk["tutorialPhase"]);
}

TEST_F(ReloadFixture, CoverSurvivesIntoMainAndFadesOutInTwoSeconds) {
  game->BigBang();
  ASSERT_GT(StepUntilScene("BigBangReload", 400), 0);
  const Ref<BigBangReloader> theReloader = reloader;
  ASSERT_TRUE(theReloader);
  EXPECT_FLOAT_EQ(coverGroup->alpha, 1.f);
  record.coverAlpha.clear();
  record.framesOfMain = 0;

  ASSERT_EQ(StepUntilScene("Main", 5), 1);
  EXPECT_TRUE(theReloader) << "the reloader survives the load of Main";
  EXPECT_TRUE(theReloader->listening());

  p.StepSeconds(2.5);
  EXPECT_FALSE(theReloader) << "the reloader is gone after the fade";
  EXPECT_TRUE(p.engine().scene().FindAll<BigBangReloader>(true).empty());

  // Opaque in the first frame of the new main scene, then linear to clear in 2 s,
  // and gone one frame after it is clear.
  const std::vector<float>& alpha = record.coverAlpha;
  ASSERT_GE(alpha.size(), 119u);
  EXPECT_FLOAT_EQ(alpha.front(), 1.f);
  EXPECT_NEAR(alpha[60], 0.5f, 0.01f);
  for (size_t i = 1; i < alpha.size(); ++i) {
    EXPECT_LE(alpha[i], alpha[i - 1]);
    if (alpha[i - 1] > 0.f) {
      EXPECT_NEAR(alpha[i - 1] - alpha[i], 1.f / 120.f, 0.01f) << i;
    }
  }
  EXPECT_FLOAT_EQ(alpha.back(), 0.f);
  EXPECT_GE(alpha.size(), 120u);
  EXPECT_LE(alpha.size(), 122u);
  EXPECT_GT(record.framesOfMain, static_cast<int>(alpha.size()));
}

TEST_F(ReloadFixture, DisabledReloaderStopsListeningAndDoesNotFade) {
  game->BigBang();
  ASSERT_GT(StepUntilScene("BigBangReload", 400), 0);
  const Ref<BigBangReloader> theReloader = reloader;
  ASSERT_TRUE(theReloader);
  theReloader->SetEnabled(false);
  EXPECT_FALSE(theReloader->listening());
  coverGroup->alpha = 0.75f;

  ASSERT_EQ(StepUntilScene("Main", 5), 1);
  p.StepSeconds(3.0);
  ASSERT_TRUE(theReloader) << "without the notification nothing ends the cover";
  EXPECT_FLOAT_EQ(coverGroup->alpha, 0.75f);
}

}  // namespace
}  // namespace eh
