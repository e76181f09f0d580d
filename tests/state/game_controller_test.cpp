/*
 * Checks the game controller's prices, saved progress, purchases, tutorial steps, pause panel and
 * prestige restart. The first tests call the price formula directly; the others fill a
 * MemoryStore, build a full world through Start and compare fields, labels and stored keys.
 * Upgrade index 0 is size, 1 is damage and 2 is cash, and the parallel lists for prices, levels,
 * bars and buttons share that order. Store values and WorldSetup changes have to be in place
 * before Start, since start-up reads them.
 */
#include "state/game_controller.h"

#include <gtest/gtest.h>

#include <climits>

#include "bigbang/big_bang_controller.h"
#include "support/state_fixture.h"

namespace eh {
namespace {

using statetest::WorldSetup;
using statetest::Start;

TEST(GameControllerPriceTest, FactorIsTruncatedSinglePrecisionPower) {
  struct Case {
    int level;
    int factor;
  };
  // The fraction is dropped, not rounded: 1.8^2 = 3.24 gives 3 and 1.8^4 = 10.4976 gives 10. Level
  // 36 still fits in an int, level 37 is about 2.79 billion and stops at INT_MAX, while an
  // infinite power gives INT_MIN.
  const Case cases[] = {{0, 1},   {1, 1},   {2, 3},   {3, 5},          {4, 10},
                        {5, 18},  {6, 34},  {7, 61},  {8, 110},        {9, 198},
                        {10, 357}, {36, 1548138368}, {37, INT_MAX}, {60, INT_MAX},
                        {200, INT_MIN}};  // 1.8^200 overflows float to +infinity
  for (const Case& c : cases) {
    EXPECT_EQ(GameController::PriceFactor(1.8f, c.level), c.factor) << "level " << c.level;
  }
}

// Factors and levels whose power the C library's powf rounds differently from the
// correctly rounded one, with the factors tests/platform/pow_reference.py computes:
// the same save prices the same on every build.
TEST(GameControllerPriceTest, FactorFollowsTheCorrectlyRoundedPower) {
  struct Case {
    float factor;
    int level;
    int value;
  };
  // Near 1.5 billion, neighbouring floats are 128 apart, so a power rounded to the wrong neighbour
  // changes the factor by 128. The negative level gives 1 / 6.25 = 0.16, which truncates to 0.
  const Case cases[] = {
      {1.8f, 0, 1},
      {1.8f, 4, 10},
      {1.8f, 10, 357},
      {1.8f, 30, 45517124},
      {1.8f, 36, 1548138368},
      {1.8f, 37, INT_MAX},
      {1.8f, 200, INT_MIN},
      {1.509f, 44, 72832600},
      {1.272f, 80, 228542880},
      {1.301f, 80, 1387342464},
      {1.348f, 71, 1614297088},
      {1.416f, 48, 17825276},
      {1.482f, 52, 765784320},
      {1.493f, 51, 753443392},
      {1.994f, 31, 1956498304},
      {2.131f, 23, 36092712},
      {2.485f, 21, 200379776},
      {2.635f, 20, 260382832},
      {2.668f, 18, 46918576},
      {1.15f, 100, 1174311},
      {2.5f, -2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameController::PriceFactor(c.factor, c.level), c.value) << c.factor << " ^ " << c.level;
  }
}

TEST(GameControllerTest, NewGameStartsWithDiscountedPricesAndTheFirstTutorialStep) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  // At level 0 the factor is 1 and 25 is taken off: 50 - 25 = 25 for size and 200 - 25 = 175 for
  // cash.
  EXPECT_EQ(w.game->powerUpMoneyValues, (std::vector<int>{25, 75, 175}));
  EXPECT_EQ(w.priceTexts[0]->text, "25");
  EXPECT_EQ(w.priceTexts[2]->text, "175");
  EXPECT_EQ(w.levelTexts[1]->text, "LVL 0");
  // Index 0's turn marks the game as saved; the other levels stay missing.
  EXPECT_TRUE(store.HasKey("powerUpLevel_0"));
  EXPECT_FALSE(store.HasKey("powerUpLevel_1"));
  EXPECT_FALSE(store.HasKey("powerUpLevel_2"));
  // The phase is stored as soon as the step is shown, which is what keeps it from appearing again
  // after a restart.
  EXPECT_EQ(store.GetInt("tutorialPhase", -1), 0);
  EXPECT_TRUE(w.game->tutorialIsOn);
  EXPECT_EQ(w.game->prestigeLevel, 1);
  EXPECT_EQ(w.game->bonusMultiplier, 0);
  EXPECT_TRUE(w.game->gameIsRunning);
}

TEST(GameControllerTest, SavedLevelsRestorePricesCountersAndCashBonus) {
  struct Case {
    int level;
    int price;  // base price 50
  };
  // Level 0 has the discount, the others are 50 times the factor: level 3 gives 50 x 5 = 250 and
  // level 10 gives 50 x 357 = 17850.
  const Case cases[] = {{0, 25}, {1, 50}, {2, 150}, {3, 250}, {4, 500}, {10, 17850}};
  for (const Case& c : cases) {
    MemoryStore store;
    store.SetInt("tutorialPhase", 2);
    store.SetInt("powerUpLevel_0", c.level);
    store.SetInt("powerUpLevel_2", 3);
    store.SetInt("powerupProgressValues_0", 4);
    store.SetInt("powerupProgressValues_2", 2);
    store.SetInt("prestigeLevel", 5);
    WorldSetup setup;
    // The setup's usual maximum for size is 10, at which the last case would start the big bang
    // instead of showing a price.
    setup.maxLevels = {20, 20, 20};
    Start start(store, setup);
    auto& g = *start.world.game;
    EXPECT_EQ(g.powerUpLevel[0], c.level);
    EXPECT_EQ(g.powerUpMoneyValues[0], c.price) << "level " << c.level;
    EXPECT_EQ(g.powerUpMoneyValues[1], 75);  // missing level 1 reads as 0
    EXPECT_EQ(g.powerUpMoneyValues[2], 200 * 5);
    // The cash bonus is 100 per level, so level 3 gives 300.
    EXPECT_EQ(g.bonusMultiplier, 300);
    EXPECT_EQ(g.powerupProgressValues, (std::vector<int>{4, 0, 2}));
    // A bar has five steps, so a counter of 4 shows 4/5.
    EXPECT_FLOAT_EQ(start.world.bars[0]->fillAmount, 0.8f);
    EXPECT_EQ(g.prestigeLevel, 5);
    EXPECT_FALSE(g.tutorialIsOn);
  }
}

// A saved game without a cash level leaves the scene's cash bonus alone, and a
// saved level at or above its maximum starts in the maximum-level state, which
// the per-frame money check then leaves alone.
TEST(GameControllerTest, SavedGameKeepsSceneCashBonusAndShowsMaxedLevels) {
  const int savedDamageLevels[] = {2, 5};  // maximum 2: at and above it
  for (int damage : savedDamageLevels) {
    SCOPED_TRACE(damage);
    MemoryStore store;
    store.SetInt("tutorialPhase", 2);
    store.SetInt("powerUpLevel_0", 1);
    store.SetInt("powerUpLevel_1", damage);
    // Enough money for either button, so the damage button can be off only because of its maximum
    // level.
    store.SetString("playerCoins", "100000");
    WorldSetup setup;
    setup.maxLevels = {10, 2, 10};
    // Runs while the scene is built, so the value 40 is there before start-up. Without a
    // powerUpLevel_2 key nothing replaces it.
    setup.extra = [](Scene& s) {
      s.FindObject("GameController")->GetComponent<GameController>()->bonusMultiplier = 40;
    };
    Start start(store, setup);
    auto& w = start.world;
    EXPECT_EQ(w.game->bonusMultiplier, 40);
    EXPECT_EQ(w.priceTexts[1]->text, "MAX LVL");
    EXPECT_EQ(w.priceTexts[0]->text, "50");
    start.platform().Step(2);
    EXPECT_FALSE(w.buttons[1]->interactable);
    EXPECT_TRUE(w.buttons[0]->interactable);
    // Reaching the maximum of damage does not raise prestige; the size upgrade does that.
    EXPECT_EQ(w.game->prestigeLevel, 1);
    EXPECT_FALSE(store.HasKey("prestigeLevel"));
  }
}

TEST(GameControllerTest, ButtonsFollowTheMoneyEachFrame) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  start.platform().Step(1);
  EXPECT_FALSE(w.buttons[0]->interactable);
  w.player->UpdatePlayerPoints(25);
  start.platform().Step(1);
  EXPECT_TRUE(w.buttons[0]->interactable);  // exactly the price
  EXPECT_FALSE(w.buttons[1]->interactable);
  // The argument is added to the balance, so -1 leaves 24, one short of the price.
  w.player->UpdatePlayerPoints(-1);
  start.platform().Step(1);
  EXPECT_FALSE(w.buttons[0]->interactable);
}

TEST(GameControllerTest, PurchaseWithExactMoneyRaisesLevelAndStoresIt) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  // Drops the vibration requests made so far, so the check below sees the purchase's alone.
  start.platform().haptics().TakeRequests();
  w.player->UpdatePlayerPoints(25);
  w.game->BuyPowerUp(0);
  EXPECT_EQ(w.player->playerPoints, 0);
  EXPECT_EQ(store.GetString("playerCoins", ""), "0");
  EXPECT_EQ(w.game->powerUpLevel[0], 1);
  EXPECT_EQ(w.game->powerUpMoneyValues[0], 50);  // no discount after a purchase
  EXPECT_EQ(store.GetInt("powerUpLevel_0", -1), 1);
  EXPECT_EQ(w.game->powerupProgressValues[0], 1);
  EXPECT_EQ(store.GetInt("powerupProgressValues_0", -1), 1);
  EXPECT_EQ(store.GetInt("powerupProgressValues_1", -1), 0);
  EXPECT_FLOAT_EQ(w.bars[0]->fillAmount, 0.2f);
  EXPECT_EQ(w.priceTexts[0]->text, "50");
  EXPECT_EQ(w.levelTexts[0]->text, "LVL 1");
  EXPECT_EQ(start.platform().haptics().requests(), (std::vector<int>{20}));
  const Log& log = start.platform().log();
  EXPECT_TRUE(log.Contains("index:0"));
  // The log shows the price and the balance from before the purchase changed them.
  EXPECT_TRUE(log.Contains("value:25"));
  EXPECT_TRUE(log.Contains("points:25"));
  EXPECT_TRUE(log.Contains("buy power up 0"));

  w.player->UpdatePlayerPoints(50);
  w.game->BuyPowerUp(0);
  // The second purchase reaches level 2, whose factor is 3: 50 x 3 = 150.
  EXPECT_EQ(w.game->powerUpMoneyValues[0], 150);
  EXPECT_EQ(w.player->playerPoints, 0);
}

TEST(GameControllerTest, RefusedPurchasesChangeNothing) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  // One coin short of the level 0 price of 25.
  w.player->UpdatePlayerPoints(24);
  w.game->BuyPowerUp(0);
  EXPECT_TRUE(start.platform().log().Contains("you dont have money for this power up"));
  EXPECT_EQ(w.player->playerPoints, 24);
  EXPECT_EQ(w.game->powerUpLevel[0], 0);

  w.player->UpdatePlayerPoints(1000);
  // Setting the flag is enough to block purchases; no boss has to exist.
  w.spawner->isOnBossFight = true;
  // The money check goes on during the fight: the button offers the purchase...
  start.platform().Step(1);
  EXPECT_TRUE(w.buttons[1]->interactable);
  // Emptied so that silence can be checked: a refusal during a fight logs nothing, unlike one for
  // lack of money.
  start.platform().log().TakeLines();
  // ...which the controller still refuses.
  w.game->BuyPowerUp(1);
  EXPECT_EQ(w.player->playerPoints, 1024);
  EXPECT_EQ(w.game->powerUpLevel[1], 0);
  EXPECT_FALSE(store.HasKey("powerUpLevel_1"));
  EXPECT_TRUE(start.platform().log().lines().empty());
}

TEST(GameControllerTest, FifthPurchaseRunsTheFillAnimationAndResetsTheCounter) {
  MemoryStore store;
  WorldSetup setup;
  // Low base prices keep five rising prices far below the million coins.
  setup.basePrices = {10, 10, 10};
  Start start(store, setup);
  auto& w = start.world;
  w.player->UpdatePlayerPoints(1000000);
  // Four purchases stop one short of the wrap: the counter is 4 and the bar shows 4/5.
  for (int i = 0; i < 4; ++i) w.game->BuyPowerUp(2);
  EXPECT_EQ(w.game->powerupProgressValues[2], 4);
  EXPECT_FLOAT_EQ(w.bars[2]->fillAmount, 0.8f);
  w.game->BuyPowerUp(2);
  EXPECT_EQ(w.game->powerupProgressValues[2], 0);
  // The counter is stored after its reset, so a restart does not bring back a full bar.
  EXPECT_EQ(store.GetInt("powerupProgressValues_2", -1), 0);
  EXPECT_FLOAT_EQ(w.bars[2]->fillAmount, 1.f);  // shown full, not 5/5 redrawn
  // The counter wraps but the level does not: five levels at 100 each.
  EXPECT_EQ(w.game->bonusMultiplier, 500);
}

TEST(GameControllerTest, MaxLevelOfDamageOnlyShowsTheMaxState) {
  MemoryStore store;
  WorldSetup setup;
  // Two purchases reach this maximum, while size and cash stay well below theirs.
  setup.maxLevels = {10, 2, 10};
  Start start(store, setup);
  auto& w = start.world;
  w.player->UpdatePlayerPoints(100000);
  w.game->BuyPowerUp(1);
  w.game->BuyPowerUp(1);
  EXPECT_EQ(w.priceTexts[1]->text, "MAX LVL");
  EXPECT_EQ(w.game->prestigeLevel, 1);
  // The per-frame check leaves a maxed button alone.
  start.platform().Step(2);
  EXPECT_FALSE(w.buttons[1]->interactable);
  // Longer than the six seconds or so after which a big bang loads its reload scene, so staying in
  // Main shows that none was started.
  start.platform().StepSeconds(7.0);
  EXPECT_EQ(start.engine().scene().name(), "Main");
}

TEST(GameControllerTest, SavedMaxSizeLevelStartsTheBigBang) {
  MemoryStore store;
  store.SetInt("tutorialPhase", 2);
  // 10 is the size maximum in the default setup, so start-up itself triggers the big bang.
  store.SetInt("powerUpLevel_0", 10);
  store.SetInt("prestigeLevel", 2);
  Start start(store);
  EXPECT_EQ(start.world.game->prestigeLevel, 3);
  EXPECT_EQ(store.GetInt("prestigeLevel", 0), 3);
  // Flushed with the prestige level, before anything else.
  bool flushed = false;
  // Reads the text saved at the last flush, not the live values. A raised prestige level that was
  // not flushed would be missing here.
  for (const auto& e : ParseStore(store.savedText()).entries) {
    if (e.key == "prestigeLevel") flushed = e.isInt && e.intValue == 3;
  }
  EXPECT_TRUE(flushed);
  // The scene changes about six seconds after the start: still Main at 5.9 s, reloaded at 6.1 s.
  start.platform().StepSeconds(5.9);
  EXPECT_EQ(start.engine().scene().name(), "Main");
  start.platform().StepSeconds(0.2);
  EXPECT_EQ(start.engine().scene().name(), "BigBangReload");
}

TEST(GameControllerTest, BigBangRaisesPrestigeRunsTheShowAndReloads) {
  MemoryStore store;
  WorldSetup setup;
  Ref<Animator> showAnimator;
  // Adds the show before start-up and keeps a reference to its animator, whose trigger count is
  // read later.
  setup.extra = [&](Scene& s) {
    Object* o = s.CreateObject("BigBang");
    auto* show = o->AddComponent<BigBangController>();
    showAnimator = o->AddComponent<Animator>();
    show->animator = showAnimator;
  };
  Start start(store, setup);
  auto& p = start.platform();
  // Called directly, so the timeline starts here without any upgrade at its maximum. Run comes
  // between 1.4 s and 1.6 s, the reload between 5.9 s and 6.1 s.
  start.world.game->BigBang();
  EXPECT_EQ(start.world.game->prestigeLevel, 2);
  EXPECT_EQ(store.GetInt("prestigeLevel", 0), 2);
  p.StepSeconds(1.4);
  EXPECT_EQ(showAnimator->TriggerCount("Run"), 0);
  p.StepSeconds(0.2);
  EXPECT_EQ(showAnimator->TriggerCount("Run"), 1);
  p.StepSeconds(4.3);
  EXPECT_EQ(start.engine().scene().name(), "Main");
  p.StepSeconds(0.2);
  EXPECT_EQ(start.engine().scene().name(), "BigBangReload");
  // The upgrade levels are untouched by the routine itself.
  EXPECT_TRUE(store.HasKey("powerUpLevel_0"));
}

TEST(GameControllerTest, RestartDuringTheFirstTutorialStepDoesNotShowItAgain) {
  MemoryStore store;
  // A stored 0 differs from a missing key: it means the first step was already shown, while a new
  // game has no entry yet.
  store.SetInt("tutorialPhase", 0);
  Start start(store);
  EXPECT_FALSE(start.world.game->tutorialIsOn);
  EXPECT_FALSE(start.world.tutorial->isVisible);
}

TEST(GameControllerTest, TutorialPhasesAdvanceThroughTheGame) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  EXPECT_TRUE(w.game->tutorialIsOn);
  // Closes the first step and stores phase 1, after which the tutorial waits for enough money to
  // buy size.
  w.game->ManipulateTutorial();  // first active damage
  EXPECT_FALSE(w.game->tutorialIsOn);
  EXPECT_EQ(store.GetInt("tutorialPhase", -1), 1);
  // The reward of 20 is below the price of 25, so the next step must not open yet.
  w.game->DestroyObstacle(20);
  EXPECT_FALSE(w.game->tutorialIsOn);
  w.game->DestroyObstacle(5);  // reaches the size price of 25
  EXPECT_TRUE(w.game->tutorialIsOn);
  EXPECT_EQ(w.player->playerPoints, 25);
}

TEST(GameControllerTest, PauseFunctionTogglesThePanel) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  w.game->PauseFunction();
  EXPECT_TRUE(w.game->paused);
  w.game->PauseFunction();
  EXPECT_FALSE(w.game->paused);
  // Comparing the full list also shows that the two calls sent no other trigger, and in which
  // order they came.
  EXPECT_EQ(w.ui->powerUpAnimator->receivedTriggers(),
            (std::vector<std::string>{"OpenCanvas", "CloseCanvas"}));
}

TEST(GameControllerTest, SecondControllerDestroysItsOwnObject) {
  MemoryStore store;
  WorldSetup setup;
  Ref<Object> extraObj;
  setup.extra = [&](Scene& s) {
    Object* o = s.CreateObject("ExtraGame");
    // The scene's own controller exists before this one is added, so the newcomer has to give way
    // and take its whole object with it.
    o->AddComponent<GameController>();
    extraObj = o;
  };
  Start start(store, setup);
  EXPECT_TRUE(GameController::instance == start.world.game.get());
  // A Ref reads as null once its object is destroyed, so the test can check it without touching
  // freed memory.
  EXPECT_TRUE(extraObj == nullptr);
}

}  // namespace
}  // namespace eh
