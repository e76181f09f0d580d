/*
 * Checks how the player's money, upgrades and area of influence turn into saved values and visible
 * changes. Each test fills a MemoryStore first, because Start reads it while building the world,
 * and then drives the player or the game controller and steps time. Money changes show and save at
 * once, as does the plane's growth, while camera zoom, black hole scale and area size ease over
 * time. Tests of eased values therefore wait past the end of the ease before comparing final
 * numbers.
 */
#include "blackhole/player_controller.h"

#include <gtest/gtest.h>

#include "support/state_fixture.h"

namespace eh {
namespace {

using statetest::Start;
using statetest::WorldSetup;

void ExpectVec(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// An empty store means zero money, and that zero is written back during the start. The later
// checks wait a second to show that no ease moves the plane, camera or black hole when there are
// no saved upgrades.
TEST(PlayerControllerTest, FirstStartShowsAndSavesZeroAndKeepsTheSceneValues) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  EXPECT_EQ(w.player->playerPoints, 0);
  EXPECT_EQ(w.moneyText->text, "0");
  EXPECT_EQ(store.GetString("playerCoins", ""), "0");
  // A money change sets lerpTime to 1 and it then runs down to 0, so a value above 0.9 means the
  // start itself made the text pop.
  EXPECT_GT(w.money->lerpTime, 0.9f);  // popped at start
  start.platform().StepSeconds(1.0);
  ExpectVec(w.plane->localScale, Vec3(10.f, 1.f, 20.f));
  EXPECT_FLOAT_EQ(w.camera->orthographicSize, 100.f);
  ExpectVec(w.player->transform().localScale, Vec3(1.f));
  EXPECT_EQ(w.bodyMaterial->GetColor("NoiseColor"), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(w.player->defaultOrthoSize, 100.f);
  EXPECT_FLOAT_EQ(w.player->defaultAreaOfInfluenceRadius, 3.f);
  EXPECT_FLOAT_EQ(w.player->defaultVisualAreaOfInfluenceScale, 2.f);
  ExpectVec(w.player->maxSpellSize, Vec3(8.f, 2.f, 8.f));
  EXPECT_FLOAT_EQ(w.player->spellCollider->radius, 1.f);
  EXPECT_TRUE(w.player->areaOfInfluenceCollider == w.player->GetComponent<SphereCollider>());
  EXPECT_TRUE(w.player->blackHoleRigidBody == w.player->GetComponent<Rigidbody>());
}

TEST(PlayerControllerTest, SavedGameRebuildsGrowthZoomAndColours) {
  MemoryStore store;
  store.SetInt("tutorialPhase", 2);
  store.SetString("playerCoins", "1500");
  // Size level 3 gives a growth of 1 + 3 x 0.1 = 1.3, which scales the plane, the black hole and
  // the zoom alike.
  store.SetInt("powerUpLevel_0", 3);
  store.SetInt("powerUpLevel_1", 2);
  store.SetInt("LastUnlockedStage", 10);
  Start start(store);
  auto& w = start.world;
  auto& p = start.platform();
  EXPECT_EQ(w.player->playerPoints, 1500);
  EXPECT_EQ(w.moneyText->text, "1.5K");
  EXPECT_TRUE(p.log().Contains("PLAYERLEVEL = 3"));
  // The plane changes at once: g = 1.3.
  ExpectVec(w.plane->localScale, Vec3(1.3f * (10.f + 13.98f), 1.3f, 1.3f * (20.f + 6.99f)));
  // The damage level picks the colour: none saved gives red, level 2 gives blue and level 4 gives
  // cyan.
  EXPECT_EQ(w.bodyMaterial->GetColor("NoiseColor"), Color(0, 0, 1, 1));
  // Camera and black hole ease over 0.5 s.
  p.StepSeconds(0.25);
  EXPECT_GT(w.camera->orthographicSize, 100.f);
  EXPECT_LT(w.camera->orthographicSize, 178.f);
  const float midScale = w.player->transform().localScale.x;
  EXPECT_GT(midScale, 1.f);
  EXPECT_LT(midScale, 1.3f);
  p.StepSeconds(0.3);
  // Stage 10 adds 6 per stage, so 60, and the growth multiplies it: 100 + 1.3 x 60 = 178.
  EXPECT_FLOAT_EQ(w.camera->orthographicSize, 100.f + 1.3f * 60.f);
  EXPECT_NEAR(w.camera->orthographicSize, 178.f, 1e-4f);
  ExpectVec(w.player->transform().localScale, Vec3(1.3f));
  EXPECT_EQ(w.player->size, 1);  // not restored
}

TEST(PlayerControllerTest, SavedSizeLevelZeroZoomsByStageOnly) {
  MemoryStore store;
  store.SetInt("tutorialPhase", 2);
  store.SetInt("powerUpLevel_0", 0);
  store.SetInt("LastUnlockedStage", 5);
  Start start(store);
  start.platform().StepSeconds(0.6);
  ExpectVec(start.world.plane->localScale, Vec3(10.f, 1.f, 20.f));
  // At size level 0 the growth is 1, so stage 5 adds just 5 x 6 = 30, and the plane and black hole
  // keep their scene sizes.
  EXPECT_FLOAT_EQ(start.world.camera->orthographicSize, 130.f);
  ExpectVec(start.world.player->transform().localScale, Vec3(1.f));
}

TEST(PlayerControllerTest, DamagedMoneyReadsAsZeroWithAWarning) {
  MemoryStore store;
  // The text starts with digits but is refused as a whole: it must not load as 12. The start then
  // overwrites the damaged entry with "0".
  store.SetString("playerCoins", "12abc");
  Start start(store);
  start.platform().Step(2);
  EXPECT_EQ(start.world.player->playerPoints, 0);
  EXPECT_EQ(store.GetString("playerCoins", ""), "0");
  EXPECT_EQ(start.platform().log().WarningCount(), 1u);
}

TEST(PlayerControllerTest, PurchasesApplyTheirEffects) {
  MemoryStore store;
  WorldSetup setup;
  setup.basePrices = {10, 10, 10};
  Start start(store, setup);
  auto& w = start.world;
  auto& p = start.platform();
  w.player->UpdatePlayerPoints(1000000);

  // Each purchase of upgrade 2 adds 100 to the multiplier, so three make 300.
  for (int i = 0; i < 3; ++i) w.game->BuyPowerUp(2);
  EXPECT_EQ(w.game->bonusMultiplier, 300);
  EXPECT_TRUE(p.log().Contains("Buy cash boost power up"));

  for (int i = 0; i < 4; ++i) w.game->BuyPowerUp(1);
  EXPECT_EQ(w.bodyMaterial->GetColor("NoiseColor"), Color(0, 1, 1, 1));
  EXPECT_TRUE(p.log().Contains("Buy damage boost power up"));

  // Two size purchases within 0.5 s: the newest growth wins.
  w.game->BuyPowerUp(0);
  // The first ease still has 0.3 s to run when the second purchase arrives, so the two overlap.
  p.StepSeconds(0.2);
  w.game->BuyPowerUp(0);
  EXPECT_TRUE(p.log().Contains("buy increase size power up"));
  // Growth 1.2 at level 2 gives x = 1.2 x 19.32 = 23.18 and z = 1.2 x 24.66 = 29.59. The plane
  // does not ease, so this holds before any more time passes.
  ExpectVec(w.plane->localScale, Vec3(1.2f * (2 * 4.66f + 10.f), 1.2f, 1.2f * (2 * 2.33f + 20.f)));
  p.StepSeconds(0.6);
  // The scale must settle at 1.2 for level 2; 1.1 would mean the first purchase's ease had the
  // last word.
  ExpectVec(w.player->transform().localScale, Vec3(1.2f));
  // Size starts at 1 and goes up by one with each size purchase made in this run.
  EXPECT_EQ(w.player->size, 3);
  EXPECT_FLOAT_EQ(w.camera->orthographicSize, 100.f);  // a purchase does not zoom
  // 3 cash, 4 damage and 2 size purchases make 9, so each purchase fires both triggers once.
  EXPECT_EQ(w.popAnimator->TriggerCount("Pop"), 9);
  EXPECT_EQ(w.visualAnimator->TriggerCount("VisualUpgradeTrigger"), 9);
}

TEST(PlayerControllerTest, UnknownUpgradeOnlyFiresTheTriggers) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  const Vec3 scale = w.plane->localScale;
  // 5 matches none of the upgrades, so the call must leave size, multiplier and plane alone while
  // still firing both animations.
  w.player->UpdatePlayerPowerUps(5);
  EXPECT_EQ(w.popAnimator->TriggerCount("Pop"), 1);
  EXPECT_EQ(w.visualAnimator->TriggerCount("VisualUpgradeTrigger"), 1);
  EXPECT_EQ(w.player->size, 1);
  EXPECT_EQ(w.game->bonusMultiplier, 0);
  ExpectVec(w.plane->localScale, scale);
}

TEST(PlayerControllerTest, EveryMoneyChangePopsAndSaves) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  w.player->UpdatePlayerPoints(1234567);
  EXPECT_EQ(w.moneyText->text, "1.23M");
  // Lets the first pop run out, so that the 1 read below can only come from the second change.
  start.platform().StepSeconds(1.0);
  EXPECT_FLOAT_EQ(w.money->lerpTime, 0.f);
  // The argument is a difference, not a new total: 1234567 - 1234600 = -33. Money may go below
  // zero, and is shown and saved with its sign.
  w.player->UpdatePlayerPoints(-1234600);
  EXPECT_FLOAT_EQ(w.money->lerpTime, 1.f);
  EXPECT_EQ(w.player->playerPoints, -33);
  EXPECT_EQ(w.moneyText->text, "-33");
  EXPECT_EQ(store.GetString("playerCoins", ""), "-33");
}

TEST(PlayerControllerTest, TutorialUpgradeStepOpensOnce) {
  MemoryStore store;
  store.SetInt("tutorialPhase", 1);
  Start start(store);
  auto& w = start.world;
  EXPECT_FALSE(w.game->tutorialIsOn);
  // 24 is one short of the 25 that opens the upgrade step in tutorial phase 1; the next point
  // reaches it.
  w.player->UpdatePlayerPoints(24);
  EXPECT_FALSE(w.game->tutorialIsOn);
  w.player->UpdatePlayerPoints(1);
  EXPECT_TRUE(w.game->tutorialIsOn);
  EXPECT_TRUE(w.tutorial->isVisible);
}

TEST(PlayerControllerTest, AreaOfInfluenceEasesToItsSteps) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  // The counter is only an input; nothing moves until UpdateAreaOfInfluence starts the ease. That
  // takes about a second, so 0.5 s is mid-way and 1.1 s is past the end.
  w.player->touchCounter2 = 2;
  w.player->UpdateAreaOfInfluence();
  start.platform().StepSeconds(0.5);
  const float midRadius = w.player->areaOfInfluenceCollider->radius;
  EXPECT_GT(midRadius, 3.f);
  EXPECT_LT(midRadius, 7.f);
  start.platform().StepSeconds(0.6);
  EXPECT_FLOAT_EQ(w.player->areaOfInfluenceCollider->radius, 7.f);
  ExpectVec(w.areaVisual->transform().localScale, Vec3(3.f));
  // Zero steps return it to its first-frame size.
  w.player->touchCounter2 = 0;
  // The sizes remembered from the first frame, radius 3 and visual scale 2, are the base here, so
  // shrinking back does not drift.
  w.player->UpdateAreaOfInfluence();
  start.platform().StepSeconds(1.1);
  EXPECT_FLOAT_EQ(w.player->areaOfInfluenceCollider->radius, 3.f);
  ExpectVec(w.areaVisual->transform().localScale, Vec3(2.f));
}

TEST(PlayerControllerTest, BossZoomEasesFromTheCurrentSize) {
  MemoryStore store;
  Start start(store);
  auto& w = start.world;
  // Boss at stage level 20 with size level 20: 100 + 3 x 120.
  const float g = w.player->GrowthFactor(20);
  w.player->StartRoutine(w.player->LerpCameraSizeFunctionSetupCamera(100.f + g * 120.f, 0.5f));
  EXPECT_FLOAT_EQ(w.camera->orthographicSize, 100.f);  // first step: t = 0
  start.platform().StepSeconds(0.6);
  EXPECT_FLOAT_EQ(w.camera->orthographicSize, 460.f);
}

TEST(PlayerControllerTest, QuitSavesTheMoney) {
  MemoryStore store;
  Start start(store);
  // Writing the field directly skips the save that UpdatePlayerPoints makes, so "99" can reach the
  // store only through Quit.
  start.world.player->playerPoints = 99;
  start.engine().Quit();
  EXPECT_EQ(store.GetString("playerCoins", ""), "99");
}

}  // namespace
}  // namespace eh
