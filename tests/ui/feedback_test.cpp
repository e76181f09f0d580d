// The interface's feedback that changes nothing in play: a refused press
// shakes its button, a touch on the field ripples, and the boss fight shows
// the boss's health and a victory moment when it falls.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/effects.h"
#include "platform/prefs.h"
#include "scenes/hud_parts.h"
#include "stages/boss.h"
#include "stages/object_spawn_manager.h"
#include "support/shipped_data.h"
#include "support/ui_fixture.h"
#include "ui/boss_health_bar.h"
#include "ui/touch_ripple.h"

namespace eh {
namespace {

using uitest::Session;

Vec2 Centre(const Vec4& r) { return Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f); }

// A press that reaches a button through the touch input, as a player's does.
void Press(HeadlessPlatform& platform, Vec2 pixel) {
  platform.touches().Down(0, pixel);
  platform.Step(1);
  platform.touches().Up(0);
  platform.Step(1);
}

TEST(FeedbackTest, APriceNotCoveredShakesItsButtonOnly) {
  MemoryStore store;
  Session game(store);
  auto& p = game.panel;
  HeadlessPlatform& platform = game.platform();
  auto rectOf = [&](size_t i) { return p.buttons[i]->GetComponent<UIRect>(); };
  ASSERT_FALSE(p.buttons[1]->IsInteractable());
  const Vec4 laidOut = rectOf(1)->ScreenRect(1080, 1920);

  Press(platform, Centre(laidOut));
  EXPECT_EQ(p.rows[1]->refusedAnimator->TriggerCount("Refused"), 1);
  EXPECT_NE(rectOf(1)->drawOffset.x, 0.f);
  EXPECT_EQ(rectOf(0)->drawOffset, Vec2(0.f));
  EXPECT_EQ(rectOf(1)->ScreenRect(1080, 1920), laidOut);  // touches still find it where it stands
  platform.StepSeconds(0.5);
  EXPECT_EQ(rectOf(1)->drawOffset, Vec2(0.f));

  // A press that buys shakes nothing.
  game.AddMoney(1000);
  platform.Step(1);
  Press(platform, Centre(laidOut));
  EXPECT_EQ(p.game->powerUpLevel[1], 1);
  EXPECT_EQ(p.rows[1]->refusedAnimator->TriggerCount("Refused"), 1);
  EXPECT_EQ(rectOf(1)->drawOffset, Vec2(0.f));
}

TEST(FeedbackTest, TouchesOnTheFieldRippleWhereTheyLand) {
  HeadlessPlatform platform;
  Engine& e = platform.engine();
  e.RegisterScene("Main", [](Scene& s) {
    scenes::Ui kit(s, test::ShippedData().hud);
    Object* root = s.CreateObject("HUD");
    kit.RootCanvas(root, 0);
    // The lower half of the screen is interface.
    Object* panel = kit.Rect(&root->transform(), "panel", Vec2(0.f), Vec2(1.f, 0.5f), Vec2(0.5f), Vec2(0.f),
                             Vec2(0.f));
    kit.Img(panel, "rounded", Color(1.f), true);
    root->AddComponent<TouchRipple>();
  });
  e.LoadScene("Main");
  platform.Step(1);

  platform.touches().Down(0, Vec2(300.f, 1500.f));
  platform.Step(1);
  ASSERT_EQ(e.effects().live().size(), 1u);
  const Effects::Effect ripple = e.effects().live()[0];
  EXPECT_EQ(ripple.kind, Effects::Kind::Ripple);
  EXPECT_EQ(ripple.position, Vec3(300.f, 1500.f, 0.f));
  // A held or moving finger makes no new ripple; a second finger does.
  platform.Step(2);
  platform.touches().Move(0, Vec2(500.f, 1500.f));
  platform.touches().Down(1, Vec2(800.f, 1200.f));
  platform.Step(1);
  EXPECT_EQ(e.effects().live().size(), 2u);
  platform.touches().Up(0);
  platform.touches().Up(1);
  platform.Step(1);
  // Over the interface: none.
  platform.touches().Down(0, Vec2(300.f, 400.f));
  platform.Step(1);
  EXPECT_EQ(e.effects().live().size(), 2u);
}

class BossBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine& e = platform.engine();
    e.RegisterScene("Main", [this](Scene& s) {
      scenes::Ui kit(s, test::ShippedData().hud);
      spawner = s.CreateObject("SpawnManager")->AddComponent<ObjectSpawnManager>();
      Object* root = s.CreateObject("HUD");
      kit.RootCanvas(root, 0);
      view = scenes::BuildBossBar(kit, &root->transform(), test::ShippedData().hud);
    });
    e.LoadScene("Main");
    platform.Step(1);
  }
  Boss* AddBoss(int health) {
    auto* b = platform.engine().scene().CreateObject("Boss")->AddComponent<Boss>();
    b->health = health;
    b->initialHealth = static_cast<float>(health);
    return b;
  }
  int Count(Effects::Kind kind) {
    int n = 0;
    for (const auto& fx : platform.engine().effects().live()) n += fx.kind == kind ? 1 : 0;
    return n;
  }

  HeadlessPlatform platform;
  Ref<ObjectSpawnManager> spawner;
  Ref<BossHealthBar> view;
};

TEST_F(BossBarTest, ShowsTheHealthLeftWhileTheBossLives) {
  platform.Step(2);
  EXPECT_FALSE(view->bar->activeInHierarchy());  // no fight, no bar

  spawner->isOnBossFight = true;
  Boss* boss = AddBoss(80);
  platform.Step(1);
  EXPECT_TRUE(view->bar->activeInHierarchy());
  EXPECT_FLOAT_EQ(view->fill->fillAmount, 1.f);

  boss->health = 20;
  platform.Step(1);
  EXPECT_FLOAT_EQ(view->fill->fillAmount, 0.25f);
  // The trail follows the fill down over a little time, never below it.
  EXPECT_GT(view->trail->fillAmount, 0.9f);
  platform.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(view->trail->fillAmount, 0.25f);
  EXPECT_EQ(Count(Effects::Kind::Flash), 0);
}

TEST_F(BossBarTest, AFallenBossGetsOneVictoryMoment) {
  spawner->isOnBossFight = true;
  Boss* boss = AddBoss(100);
  platform.Step(1);
  boss->health = 0;
  platform.Step(1);
  EXPECT_FALSE(view->bar->activeInHierarchy());
  EXPECT_EQ(view->victory->TriggerCount("Show"), 1);
  EXPECT_EQ(view->victoryText->TriggerCount("Show"), 1);
  EXPECT_EQ(Count(Effects::Kind::Flash), 1);
  EXPECT_EQ(Count(Effects::Kind::Pop), 1);
  Text* text = view->victory->object().GetComponentInChildren<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "BOSS DEFEATED!");
  EXPECT_GT(text->EffectiveColor().a, 0.9f);

  // Still broken on the field for a while: no second celebration.
  platform.StepSeconds(1.0);
  EXPECT_EQ(view->victory->TriggerCount("Show"), 1);
  platform.StepSeconds(1.5);
  EXPECT_LT(text->EffectiveColor().a, 0.01f);  // the moment has passed

  // The next stage's boss gets its own bar and its own moment.
  platform.engine().scene().Destroy(&boss->object());
  platform.Step(1);
  Boss* next = AddBoss(50);
  platform.Step(1);
  EXPECT_TRUE(view->bar->activeInHierarchy());
  next->health = 0;
  platform.Step(1);
  EXPECT_EQ(view->victory->TriggerCount("Show"), 2);
}

}  // namespace
}  // namespace eh
