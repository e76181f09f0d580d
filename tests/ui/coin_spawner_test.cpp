/*
 * Checks the coins that fly to the money counter and the bonus text that follows them. The extra
 * hook adds a coin spawner to the shared small world, and the tests then step simulated time. One
 * test starts the coins directly and samples their drift, flight and payment; another reaches them
 * through real purchases. The money paid is ten times the truncated coin value, while the text
 * shows half the price, so the two can differ.
 */
#include "ui/coin_spawner.h"

#include <gtest/gtest.h>

#include "support/state_fixture.h"
#include "ui/ui_coin.h"

namespace eh {
namespace {

using statetest::Start;
using statetest::WorldSetup;

// Kept at namespace scope because the spawner stores its address and builds coins from it later.
const ObjectTemplate kCoin{"Coin", [](Object& root) {
                             root.AddComponent<UIRect>();
                             root.AddComponent<Image>()->sprite = "coin";
                             root.AddComponent<UICoin>();
                           }};

struct Bonus {
  Ref<CoinSpawner> spawner;
};

// The result is captured by reference and written when the scene is built, so it must be declared
// before the Start and outlive the build.
WorldSetup WithCoinSpawner(Bonus& out) {
  WorldSetup setup;
  setup.extra = [&out](Scene& s) {
    // The HUD can be found here because BuildWorld runs the extra hook after its own objects
    // exist.
    Object* canvas = s.FindObject("HUD");
    Object* o = s.CreateObject("CoinSpawner", &canvas->transform());
    o->AddComponent<UIRect>()->anchoredPosition = Vec2(100.f, 50.f);
    out.spawner = o->AddComponent<CoinSpawner>();
    out.spawner->coinPrefab = &kCoin;
  };
  return setup;
}

std::vector<UICoin*> Coins(Start& start) { return start.engine().scene().FindAll<UICoin>(); }

TEST(CoinSpawnerTest, CoinValuesAndBonusAreHalfThePriceTruncated) {
  struct Case {
    int price;
    int64_t coin;
    int64_t bonus;
  };
  // A coin is worth a twentieth of the price: 75 gives 3.75, cut to 3, and 19 gives 0. In the last
  // case the exact quotient is 77406918.4, and the expected 77406920 is its nearest
  // single-precision value.
  const Case cases[] = {{75, 3, 37}, {50, 2, 25}, {19, 0, 9}, {0, 0, 0}, {1548138368, 77406920, 774069184}};
  for (const Case& c : cases) {
    EXPECT_EQ(CoinSpawner::CoinValue(c.price), c.coin) << c.price;
    EXPECT_EQ(CoinSpawner::BonusValue(c.price), c.bonus) << c.price;
  }
}

TEST(CoinSpawnerTest, TenCoinsFlyFromTheButtonAndPayOnArrival) {
  MemoryStore store;
  Bonus bonus;
  Start start(store, WithCoinSpawner(bonus));
  auto& w = start.world;
  auto& p = start.platform();
  UICoin::SetInterfacePosition(w.rows[1]->object(), Vec2(240.f, 260.f));  // on the canvas
  // The offset counts from the canvas centre: 540 + 400 and 960 + 850.
  w.ui->coinText->GetComponent<UIRect>()->anchoredPosition = Vec2(400.f, 850.f);  // (940, 1810)
  // Writing the price directly avoids a purchase, which would change both the price and the money
  // being measured.
  w.game->powerUpMoneyValues[1] = 75;
  const int64_t before = w.player->playerPoints;

  bonus.spawner->SpawnCoinsFromUpgradeButton(1);
  auto coins = Coins(start);
  ASSERT_EQ(coins.size(), 10u);
  for (UICoin* c : coins) {
    EXPECT_EQ(c->value, 3);
    EXPECT_TRUE(&c->transform().parent()->object() == &bonus.spawner->object());
    const Vec2 at = UICoin::InterfacePosition(c->object());
    EXPECT_NEAR(at.x, 240.f, 1e-3f);
    EXPECT_NEAR(at.y, 260.f, 1e-3f);
  }

  p.StepSeconds(0.65);  // drifting, none sent yet
  for (UICoin* c : Coins(start)) {
    EXPECT_FALSE(c->canGoToUI);
    EXPECT_LE(glm::length(UICoin::InterfacePosition(c->object()) - Vec2(240.f, 260.f)), 10.f + 1e-3f);
  }
  // Departures are 0.1 s apart, from 0.7 s for the first coin to 1.6 s for the tenth.
  p.StepSeconds(0.4);  // 1.05 s: the coins of 0.7, 0.8, 0.9 and 1.0 s are on their way
  int sent = 0;
  for (UICoin* c : Coins(start)) {
    if (!c->canGoToUI) continue;
    ++sent;
    // On the straight line from where it was sent to the counter.
    const Vec2 expected = c->initialPos + (Vec2(940.f, 1810.f) - c->initialPos) * std::min(c->posLerpTime, 1.f);
    const Vec2 at = UICoin::InterfacePosition(c->object());
    EXPECT_NEAR(at.x, expected.x, 1e-2f);
    EXPECT_NEAR(at.y, expected.y, 1e-2f);
  }
  EXPECT_EQ(sent, 4);
  // Four coins are under way, yet nothing is paid until one arrives.
  EXPECT_EQ(w.player->playerPoints, before);

  p.StepSeconds(1.45);  // 2.5 s: the last coin (sent at 1.6 s) has arrived
  EXPECT_EQ(w.player->playerPoints, before + 30);
  EXPECT_TRUE(Coins(start).empty());
  EXPECT_EQ(w.ui->bonusMoneyTextAnimator->TriggerCount("Show"), 0);
  // The text announces 37 while the coins paid 30; showing it adds no money.
  p.StepSeconds(0.2);  // 2.7 s
  EXPECT_EQ(w.ui->bonusMoneyText->text, "+37$");
  EXPECT_EQ(w.ui->bonusMoneyTextAnimator->TriggerCount("Show"), 1);
  EXPECT_EQ(w.player->playerPoints, before + 30);
}

// The fifth purchase pays its bonus at the price of the next level.
TEST(CoinSpawnerTest, FilledBarPaysHalfTheNextPrice) {
  MemoryStore store;
  Bonus bonus;
  WorldSetup setup = WithCoinSpawner(bonus);
  setup.basePrices = {50, 100, 200};
  Start start(store, setup);
  auto& w = start.world;
  w.player->UpdatePlayerPoints(100000);
  // No frame runs between purchases, so the balance read below does not yet include any coin.
  for (int i = 0; i < 5; ++i) w.game->BuyPowerUp(1);
  const int nextPrice = w.game->powerUpMoneyValues[1];
  // At 1800 each coin is worth 90, so ten coins pay 900 and match the text exactly, with nothing
  // lost to truncation.
  EXPECT_EQ(nextPrice, 100 * 18);
  const int64_t afterPurchases = w.player->playerPoints;
  start.platform().StepSeconds(3.0);
  EXPECT_EQ(w.player->playerPoints, afterPurchases + 10 * 90);
  EXPECT_EQ(w.ui->bonusMoneyText->text, "+900$");
}

}  // namespace
}  // namespace eh
