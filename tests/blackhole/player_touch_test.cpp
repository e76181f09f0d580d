// The first finger's hits on the field, the boss-fight shrink, the combo and the spell.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "stages/alien.h"
#include "support/obstacles_fixture.h"

namespace eh::test {
namespace {

// Puts finger 0 on the field through the platform's touch input, as a player would. Touch turns a
// world x and z into a screen point and leaves the finger down until Release, so the steps run
// between the two calls are the frames for which it is held.
class PlayerTouchTest : public ObstacleTest {
 protected:
  void Touch(float x, float z) { platform->touches().Down(0, platform->WorldToScreen(x, z)); }
  void Release() { platform->touches().Up(0); }
  // A solid obstacle under the camera that a held finger keeps hitting.
  ObstacleDesc Big(const char* name) {
    // The other fields keep their defaults, so a test that needs a breakable obstacle sets that
    // itself.
    ObstacleDesc d;
    d.name = name;
    d.radius = 4.f;
    return d;
  }
};

TEST_F(PlayerTouchTest, HeldFingerHitsEveryStep) {
  Obstacle* rock = nullptr;
  Load([&](Scene& s) {
    ObstacleDesc d = Big("rock");
    d.breakable = true;  // stays dead as it falls on the centre under the finger
    rock = AddObstacle(s, Vec3(0.f), d);
  }, false);
  platform->Step(1);
  Touch(0.f, 0.f);
  platform->Step(6);
  // Six steps with the finger down give six hits: the first kills the rock, the other five find it
  // dead. The score therefore stands at 10, the worth of one kill, and not at 60.
  EXPECT_EQ(CountLines("DANO ATIVO -> touch"), 6u);
  EXPECT_EQ(CountLines("dead"), 5u);
  EXPECT_EQ(field.player->playerPoints, 10);
  EXPECT_NEAR(field.player->touchingPos.x, 0.f, 1e-3f);
  EXPECT_NEAR(field.player->touchingPos.z, 0.f, 1e-3f);
  Release();
  platform->Step(1);  // the lifted finger's last frame still counts: the phase is not looked at
  platform->Step(3);
  // The seventh hit comes from the step right after Release; the three steps after that add none.
  EXPECT_EQ(CountLines("DANO ATIVO -> touch"), 7u);
}

TEST_F(PlayerTouchTest, OnlyTheNearestNonTriggerIsHit) {
  Obstacle* low = nullptr;
  Obstacle* high = nullptr;
  Load([&](Scene& s) {
    // Both obstacles share x and z and differ only in height, so one ray from the camera passes
    // through high before it reaches low.
    low = AddObstacle(s, Vec3(0.f, 0.f, 80.f), Big("low"));
    high = AddObstacle(s, Vec3(0.f, 100.f, 80.f), Big("high"));  // nearer the camera
    Object* veil = s.CreateObject("veil");
    veil->SetTag("Obstacles");
    // The veil lies above both obstacles and carries the same tag, so it would take the hit if
    // triggers were not skipped.
    veil->transform().localPosition = Vec3(0.f, 300.f, 80.f);
    auto* c = veil->AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = 20.f;
  }, false);
  platform->Step(1);
  Touch(0.f, 80.f);
  platform->Step(1);
  EXPECT_TRUE(high->isDead);
  EXPECT_FALSE(low->isDead);
  // 10 points is one kill, so the ray stopped at the first solid collider.
  EXPECT_EQ(field.player->playerPoints, 10);
}

TEST_F(PlayerTouchTest, FingerOverTheInterfaceHitsNothing) {
  Obstacle* rock = nullptr;
  Load([&](Scene& s) {
    rock = AddObstacle(s, Vec3(0.f), Big("rock"));
    Object* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UIRect>();
    Object* button = s.CreateObject("Button", &canvas->transform());
    auto* rect = button->AddComponent<UIRect>();
    // The button is as large as the whole canvas, so wherever the finger lands it is over the
    // interface.
    rect->sizeDelta = Vec2(kCanvasWidth, kCanvasHeight);
    button->AddComponent<Image>();
  }, false);
  platform->Step(1);
  // A mark that a hit on the rock would overwrite with a point near the origin. Finding it
  // unchanged shows that the ray's result was not used at all, which the living rock alone would
  // not prove.
  field.player->touchingPos = Vec3(7.f, 7.f, 7.f);
  Touch(0.f, 0.f);
  platform->Step(3);
  EXPECT_FALSE(rock->isDead);
  EXPECT_EQ(field.player->touchingPos, Vec3(7.f, 7.f, 7.f));
}

TEST_F(PlayerTouchTest, TagDecidesWhatAHitDoes) {
  Obstacle* untagged = nullptr;
  Alien* alien = nullptr;
  Load([&](Scene& s) {
    untagged = AddObstacle(s, Vec3(0.f, 0.f, 100.f), Big("plain"));
    Object* ship = s.CreateObject("ship");
    ship->SetTag("Alien");
    ship->transform().localPosition = Vec3(0.f, 0.f, -100.f);
    ship->AddComponent<SphereCollider>()->radius = 4.f;
    alien = ship->AddComponent<Alien>();
  }, false);
  // The tag is changed after loading, so the object keeps its Obstacle component and collider and
  // differs from a normal obstacle in the tag alone.
  untagged->object().SetTag("Untagged");
  platform->Step(1);
  // The position is read after the step, so that the finger goes where the obstacle is now and not
  // where it was placed.
  const Vec3 at = untagged->transform().position();
  Touch(at.x, at.z);
  platform->Step(1);
  EXPECT_FALSE(untagged->isDead);
  // The tag decides about damage, not about the touch itself: touchingPos still moves to the point
  // that was hit.
  EXPECT_NEAR(field.player->touchingPos.x, at.x, 5.f);
  EXPECT_NEAR(field.player->touchingPos.z, at.z, 5.f);
  // The finger is lifted and a step is run, so that the next Touch is a new press at the ship's
  // place.
  Release();
  platform->Step(1);

  const Vec3 shipAt = alien->transform().position();
  Touch(shipAt.x, shipAt.z);
  platform->Step(1);
  EXPECT_FALSE(alien->isAlive);
}

TEST_F(PlayerTouchTest, BossFightShrinksPartOfTheBlackHole) {
  Transform* part = nullptr;
  Load([&](Scene& s) {
    part = &s.CreateObject("BossPart", &field.blackHole->transform())->transform();
    field.player->blackHoleBossAnimator = part;
  }, false);
  platform->Step(1);
  EXPECT_EQ(part->localScale, Vec3(1.f));
  field.spawner->isOnBossFight = true;
  // k = 5 x 0.02 = 0.1 of the way each step.
  float expected = 1.f;
  for (int i = 0; i < 20; ++i) {
    platform->Step(1);
    // The same easing is worked out beside the code under test: 1 goes to 0.95, then 0.905, and
    // after 20 steps to about 0.561. The scale nears 0.5 without reaching it, so each step is
    // compared and not just the end.
    expected += (0.5f - expected) * 0.1f;
    ASSERT_NEAR(part->localScale.y, expected, 1e-5f);
  }
  field.spawner->isOnBossFight = false;
  platform->Step(1);
  // The way back starts from the scale reached so far, with no jump: about 0.561 + 0.439 x 0.1 =
  // 0.605.
  expected += (1.f - expected) * 0.1f;
  EXPECT_NEAR(part->localScale.x, expected, 1e-5f);
}

class ComboTest : public PlayerTouchTest {
 protected:
  // Three obstacles under three fingers' places, and the spell capsule.
  void LoadCombo() {
    Load([&](Scene& s) {
      for (int i = 0; i < 3; ++i) {
        // The rocks stand at x = -150, 0 and 150, far enough apart for radius 4 that a finger on
        // one does not touch its neighbour.
        rocks.push_back(AddObstacle(s, Vec3(150.f * static_cast<float>(i) - 150.f, 0.f, 150.f),
                                    Big(std::string("rock").append(std::to_string(i)).c_str())));
      }
      Object* spell = s.CreateObject("Spell", &field.blackHole->transform());
      field.player->spellCollider = spell->AddComponent<CapsuleCollider>();
      field.player->spellVisual = &spell->transform();
      field.player->defaultSpellRadius = 2.f;
      field.player->maxSpellRadius = 10.f;
    }, false);
    platform->Step(1);
    // Switched off by hand, so that a collider found enabled later was enabled by the spell.
    field.player->spellCollider->SetEnabled(false);
  }
  // Takes two steps, and the second, after Release, still hits the rock. That hit finds it dead
  // and does not count, so one Kill raises the combo by exactly one.
  void Kill(int i) {
    const Vec3 at = rocks[static_cast<size_t>(i)]->transform().position();
    Touch(at.x, at.z);
    platform->Step(1);
    Release();
    platform->Step(1);
  }
  std::vector<Obstacle*> rocks;
};

TEST_F(ComboTest, TouchKillsCountAndTheComboEndsWhenTheyStop) {
  LoadCombo();
  Kill(0);
  EXPECT_EQ(field.player->comboObstaclesCounter, 1);
  Kill(1);
  Kill(1);  // already dead: no count
  EXPECT_EQ(field.player->comboObstaclesCounter, 2);
  platform->StepSeconds(0.5);  // the check sees a rise
  EXPECT_FALSE(log().Contains("para de combar"));
  platform->StepSeconds(0.5);  // no hit in the last half second
  EXPECT_EQ(CountLines("para de combar"), 1u);
  EXPECT_EQ(field.player->comboObstaclesCounter, 0);
  // A new kill starts a new combo.
  Kill(2);
  EXPECT_EQ(field.player->comboObstaclesCounter, 1);
  // The new watcher starts from 1 and sees no rise at its first check, so one second is enough for
  // it to end.
  platform->StepSeconds(1.0);
  EXPECT_EQ(CountLines("para de combar"), 2u);
}

TEST_F(ComboTest, RisingComboFiresTheSpellAtFifty) {
  LoadCombo();
  Kill(0);  // the watcher starts and remembers 1
  // The counter is written directly in place of real kills. Each value is above the one before, so
  // the half-second check keeps the combo alive, and both stay below fifty.
  for (int value : {20, 45}) {
    field.player->comboObstaclesCounter = value;
    platform->StepSeconds(0.5);
    EXPECT_FALSE(field.player->spellIsOn);
  }
  field.player->comboObstaclesCounter = 60;
  platform->StepSeconds(0.5);
  EXPECT_TRUE(field.player->spellIsOn);
  EXPECT_TRUE(field.player->spellCollider->enabled());
  EXPECT_FALSE(log().Contains("para de combar"));

  // While the spell is on, a new watcher ends at once.
  platform->StepSeconds(2.0);
  ASSERT_TRUE(field.player->spellIsOn);
  // Cleared so that the next kill counts as the first of a combo, which is what starts a watcher.
  field.player->comboObstaclesCounter = 0;
  Kill(1);
  EXPECT_EQ(field.player->comboObstaclesCounter, 1);
  platform->StepSeconds(1.0);
  EXPECT_FALSE(log().Contains("para de combar"));
  // A watcher still running would have found no rise within this second and set the counter to 0.
  EXPECT_EQ(field.player->comboObstaclesCounter, 1);

  // The spell's end clears the counter.
  platform->StepSeconds(2.0);
  // About five seconds have passed since the spell came on, and it lasts about four: two to widen
  // and two to narrow.
  EXPECT_FALSE(field.player->spellIsOn);
  EXPECT_EQ(field.player->comboObstaclesCounter, 0);
}

TEST_F(ComboTest, SpellWidensThenNarrows) {
  LoadCombo();
  CapsuleCollider* capsule = field.player->spellCollider.get();
  EXPECT_EQ(capsule->radius, 2.f);
  // A value other than 0, so that the clearing at the end of the spell can be seen.
  field.player->comboObstaclesCounter = 7;
  field.player->SpellFunction();
  EXPECT_TRUE(capsule->enabled());
  platform->StepSeconds(1.0);
  // Half of the two seconds of widening: 2 + (10 - 2) x 0.5 = 6. The tolerance covers a step or
  // two of timing.
  EXPECT_NEAR(capsule->radius, 6.f, 0.2f);
  EXPECT_TRUE(capsule->enabled());
  // The extra 0.02 is one step past the two seconds, so the radius can be compared exactly with
  // its end value. The collider is off from here, before the narrowing.
  platform->StepSeconds(1.02);
  EXPECT_EQ(capsule->radius, 10.f);
  EXPECT_FALSE(capsule->enabled());
  const Vec3 grown = field.player->spellVisual->localScale;
  EXPECT_NEAR(grown.x, 20.f, 0.5f);  // just short of (2r, r / 2, 2r)
  EXPECT_NEAR(grown.y, 5.f, 0.2f);
  EXPECT_LT(grown.x, 20.f);
  platform->StepSeconds(2.02);
  EXPECT_EQ(capsule->radius, 2.f);
  EXPECT_FALSE(capsule->enabled());
  EXPECT_EQ(field.player->comboObstaclesCounter, 0);
  EXPECT_FALSE(field.player->spellIsOn);
  EXPECT_NEAR(field.player->spellVisual->localScale.x, 1.f, 0.5f);
}

}  // namespace
}  // namespace eh::test
