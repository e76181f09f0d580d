#include "ui/ui_controller.h"

#include <gtest/gtest.h>

#include "platform/prefs.h"
#include "support/ui_fixture.h"

namespace eh {
namespace {

using uitest::PanelSetup;
using uitest::Session;

bool IsRed(const Color& c) { return c == Color(1.f, 0.f, 0.f, 1.f); }

// Buys the cash upgrade up to its maximum, paying exactly each price: the texts,
// the bar, the fill animation of the fifth purchase and the maximum-level look.
TEST(UIControllerTest, CashUpgradePurchasesUpToMaxLevel) {
  MemoryStore store;
  Session game(store, PanelSetup{.maxLevels = {6, 6, 6}});
  auto& p = game.panel;
  EXPECT_EQ(p.priceTexts[2]->text, "175");
  EXPECT_EQ(p.priceTexts[2]->leadingSprite, "coin");  // prices carry the coin
  EXPECT_EQ(p.levelTexts[2]->text, "LVL 0");

  struct Row {
    int price;            // paid by this purchase
    const char* next;     // price text afterwards
    float bar;            // progress bar afterwards
  };
  const Row rows[] = {
      {175, "200", 0.2f}, {200, "600", 0.4f}, {600, "1K", 0.6f},
      {1000, "2K", 0.8f}, {2000, "3.6K", 1.f},
  };
  int level = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.next);
    game.AddMoney(r.price - 1);
    game.platform().Step(1);
    EXPECT_FALSE(game.Tap(2)) << "one short of the price";
    game.AddMoney(1);
    game.platform().Step(1);
    ASSERT_TRUE(game.Tap(2));
    ++level;
    EXPECT_EQ(p.player->playerPoints, 0);
    EXPECT_EQ(p.game->powerUpLevel[2], level);
    EXPECT_EQ(p.priceTexts[2]->text, r.next);
    EXPECT_EQ(p.levelTexts[2]->text, "LVL " + std::to_string(level));
    EXPECT_FLOAT_EQ(p.bars[2]->fillAmount, r.bar);
    EXPECT_EQ(p.rowAnimators[2]->TriggerCount("Pop"), level);
  }
  // The fifth purchase: full bar for a second, then empty.
  EXPECT_EQ(p.rowAnimators[2]->TriggerCount("Upgraded"), 1);
  EXPECT_EQ(p.game->powerupProgressValues[2], 0);
  game.platform().StepSeconds(0.9);
  EXPECT_FLOAT_EQ(p.bars[2]->fillAmount, 1.f);
  game.platform().StepSeconds(0.2);
  EXPECT_FLOAT_EQ(p.bars[2]->fillAmount, 0.f);
  // Ten coins of 180 land while the bonus text shows half the next price.
  game.platform().StepSeconds(1.3);  // 2.4 s after the purchase
  EXPECT_EQ(p.bonusAnimator->TriggerCount("Show"), 0);
  game.platform().StepSeconds(0.4);
  EXPECT_EQ(p.bonusText->text, "+1.8K$");
  EXPECT_EQ(p.bonusAnimator->TriggerCount("Show"), 1);
  EXPECT_EQ(p.player->playerPoints, 1800);

  // The last level.
  game.AddMoney(3600 - p.player->playerPoints);
  game.platform().Step(1);
  ASSERT_TRUE(game.Tap(2));
  EXPECT_EQ(p.game->powerUpLevel[2], 6);
  EXPECT_EQ(p.priceTexts[2]->text, "MAX LVL");
  EXPECT_TRUE(p.priceTexts[2]->leadingSprite.empty());
  EXPECT_EQ(p.levelTexts[2]->text, "LVL 6");
  EXPECT_FALSE(p.buttons[2]->interactable);
  EXPECT_TRUE(IsRed(p.buttonGraphics[2]->color));
  EXPECT_FLOAT_EQ(p.bars[2]->fillAmount, 0.2f);

  // It stays that way with money to spare; and a cash maximum starts no Big Bang.
  game.AddMoney(1000000);
  game.platform().StepSeconds(1.0);
  EXPECT_FALSE(p.buttons[2]->interactable);
  EXPECT_TRUE(IsRed(p.buttonGraphics[2]->color));
  EXPECT_FALSE(game.Tap(2));
  EXPECT_EQ(p.game->powerUpLevel[2], 6);
  EXPECT_EQ(p.game->prestigeLevel, 1);
  EXPECT_FALSE(store.HasKey("prestigeLevel"));
}

TEST(UIControllerTest, SizeUpgradeMaxLevelStartsBigBang) {
  MemoryStore store;
  Session game(store, PanelSetup{.maxLevels = {2, 6, 6}});
  auto& p = game.panel;
  game.AddMoney(25 + 50);
  game.platform().Step(1);
  ASSERT_TRUE(game.Tap(0));
  EXPECT_EQ(p.priceTexts[0]->text, "50");
  EXPECT_EQ(p.game->prestigeLevel, 1);
  game.platform().Step(1);
  ASSERT_TRUE(game.Tap(0));
  EXPECT_EQ(p.priceTexts[0]->text, "MAX LVL");
  EXPECT_EQ(p.levelTexts[0]->text, "LVL 2");
  EXPECT_FALSE(p.buttons[0]->interactable);
  EXPECT_TRUE(IsRed(p.buttonGraphics[0]->color));
  EXPECT_EQ(p.game->prestigeLevel, 2);
  EXPECT_EQ(store.GetInt("prestigeLevel", 0), 2);
}

// A saved game whose size level is at the maximum shows it at start and bangs at once;
// a saved counter of 3 shows its bar at 0.6.
TEST(UIControllerTest, SavedGameRestoresMaxLookAndBars) {
  MemoryStore store;
  store.SetInt("powerUpLevel_0", 4);
  store.SetInt("powerUpLevel_1", 2);
  store.SetInt("powerupProgressValues_1", 3);
  store.SetInt("tutorialPhase", 2);
  Session game(store, PanelSetup{.maxLevels = {4, 6, 6}});
  auto& p = game.panel;
  EXPECT_EQ(p.priceTexts[0]->text, "MAX LVL");
  EXPECT_EQ(p.levelTexts[0]->text, "LVL 4");
  EXPECT_EQ(p.game->prestigeLevel, 2);
  EXPECT_EQ(p.priceTexts[1]->text, "300");
  EXPECT_EQ(p.levelTexts[1]->text, "LVL 2");
  EXPECT_FLOAT_EQ(p.bars[1]->fillAmount, 0.6f);
  EXPECT_FLOAT_EQ(p.bars[0]->fillAmount, 0.f);
}

TEST(UIControllerTest, BossBlockerFollowsTheBossFight) {
  MemoryStore store;
  Session game(store);
  auto& p = game.panel;
  EXPECT_FALSE(p.bossBlock->activeSelf());
  p.spawner->isOnBossFight = true;
  game.platform().Step(1);
  EXPECT_TRUE(p.bossBlock->activeSelf());
  game.platform().Step(5);
  EXPECT_TRUE(p.bossBlock->activeSelf());
  p.spawner->isOnBossFight = false;
  game.platform().Step(1);
  EXPECT_FALSE(p.bossBlock->activeSelf());
}

TEST(UIControllerTest, BonusCashTextFollowsTheDeviceSeparator) {
  struct Case {
    const char* separator;
    int64_t value;
    const char* text;
  };
  const Case cases[] = {{".", 1500, "+1.5K$"}, {",", 1500, "+1,5K$"}, {".", 37, "+37$"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryStore store;
    Session game(store, PanelSetup{.decimalSeparator = c.separator});
    game.panel.ui->ShowBonusCash(c.value);
    EXPECT_EQ(game.panel.bonusText->text, c.text);
    EXPECT_EQ(game.panel.bonusAnimator->TriggerCount("Show"), 1);
  }
}

TEST(UIControllerTest, PanelOpensAndClosesThroughItsAnimator) {
  MemoryStore store;
  Session game(store);
  auto& p = game.panel;
  p.game->PauseFunction();
  p.game->PauseFunction();
  const std::vector<std::string> expected{"OpenCanvas", "CloseCanvas"};
  EXPECT_EQ(p.ui->powerUpAnimator->receivedTriggers(), expected);
}

TEST(UIControllerTest, SecondControllerRemovesItself) {
  MemoryStore store;
  Session game(store);
  Object* extra = game.engine().scene().CreateObject("Extra");
  extra->AddComponent<UIController>();
  game.platform().Step(1);
  EXPECT_EQ(UIController::instance.get(), game.panel.ui.get());
  EXPECT_EQ(game.engine().scene().FindObject("Extra"), nullptr);
}

}  // namespace
}  // namespace eh
