/*
 * Follows one coin from its spawn to the payment into the player's points. WithCoin hangs a UICoin
 * below the HUD through the world setup's extra hook, and Start builds the world from that setup.
 * One test writes an interface position and reads it back; the other lets the coin settle, sends
 * it off with GoToUI and steps single frames, noting when it begins to shrink and when the points
 * change.
 */
#include "ui/ui_coin.h"

#include <gtest/gtest.h>

#include "support/state_fixture.h"

namespace eh {
namespace {

using statetest::Start;
using statetest::WorldSetup;

struct OneCoin {
  Ref<UICoin> coin;
};

// The hook holds a reference to out, so the OneCoin must still exist when the hook runs; the tests
// declare it before Start.
WorldSetup WithCoin(OneCoin& out) {
  WorldSetup setup;
  setup.extra = [&out](Scene& s) {
    Object* canvas = s.FindObject("HUD");
    // A scaled parent: interface positions are canvas units all the same.
    Object* holder = s.CreateObject("Holder", &canvas->transform());
    holder->AddComponent<UIRect>();
    holder->transform().localScale = Vec3(2.f, 2.f, 1.f);
    Object* o = s.CreateObject("Coin", &holder->transform());
    o->AddComponent<UIRect>();
    o->transform().localScale = Vec3(1.5f, 1.5f, 1.f);
    out.coin = o->AddComponent<UICoin>();
    out.coin->value = 40;
  };
  return setup;
}

TEST(UICoinTest, SetInterfacePositionPlacesTheCoinInCanvasUnits) {
  MemoryStore store;
  OneCoin one;
  Start start(store, WithCoin(one));
  UICoin::SetInterfacePosition(one.coin->object(), Vec2(100.f, 1700.f));
  const Vec2 at = UICoin::InterfacePosition(one.coin->object());
  EXPECT_NEAR(at.x, 100.f, 1e-3f);
  EXPECT_NEAR(at.y, 1700.f, 1e-3f);
}

TEST(UICoinTest, DriftsNearItsSpawnThenFliesShrinksAndPaysOnce) {
  MemoryStore store;
  OneCoin one;
  Start start(store, WithCoin(one));
  auto& w = start.world;
  auto& p = start.platform();
  // An offset from the centre (540, 960): 540 - 400 = 140 and 960 + 800 = 1760.
  w.ui->coinText->GetComponent<UIRect>()->anchoredPosition = Vec2(-400.f, 800.f);  // (140, 1760)
  UICoin& coin = *one.coin;
  EXPECT_LE(glm::length(coin.spawnPosition - Vec2(540.f, 960.f)), 10.f + 1e-3f);
  p.StepSeconds(2.0);
  const Vec2 rest = UICoin::InterfacePosition(coin.object());
  EXPECT_NEAR(rest.x, coin.spawnPosition.x, 1e-2f);
  EXPECT_NEAR(rest.y, coin.spawnPosition.y, 1e-2f);

  const int64_t before = w.player->playerPoints;
  coin.GoToUI();
  EXPECT_TRUE(coin.canGoToUI);
  EXPECT_EQ(coin.initialPos, rest);
  // Flight progress grows by 1.25 per second in single precision, so the marks
  // of 0.75 and 1 fall on frame 36 or 37 and frame 48 or 49 at 60 frames a second.
  int shrinkFrame = 0;
  int paidFrame = 0;
  // If no payment comes within 60 frames, paidFrame stays 0 and fails the lower bound of 48.
  for (int frame = 1; frame <= 60 && paidFrame == 0; ++frame) {
    p.Step(1);
    if (shrinkFrame == 0 && coin.canShrink) {
      shrinkFrame = frame;
      EXPECT_EQ(coin.initialScale, Vec2(1.5f, 1.5f));
    }
    // Tested before the scale is read, because the coin is destroyed in the frame it pays in and
    // the plain reference would dangle.
    if (w.player->playerPoints != before) {
      paidFrame = frame;
    } else if (coin.canShrink) {
      // The scale falls linearly from 1.5: at a scaleLerpTime of 0.5 it is 0.75.
      EXPECT_NEAR(coin.transform().localScale.x, 1.5f * (1.f - coin.scaleLerpTime), 1e-5f);
      EXPECT_EQ(coin.transform().localScale.z, 0.f);
    } else {
      EXPECT_EQ(coin.transform().localScale.x, 1.5f);
    }
  }
  EXPECT_GE(shrinkFrame, 36);
  EXPECT_LE(shrinkFrame, 37);
  EXPECT_GE(paidFrame, 48);
  EXPECT_LE(paidFrame, 49);
  EXPECT_EQ(w.player->playerPoints, before + 40);
  EXPECT_TRUE(one.coin == nullptr);  // gone at the end of the frame it paid in
  p.Step(5);
  EXPECT_EQ(w.player->playerPoints, before + 40);
}

}  // namespace
}  // namespace eh
