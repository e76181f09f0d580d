// The black hole's colours: body, trail and rings follow a level (the last
// colour past the end of the arrays), rings glow at five times their colour,
// and the upgrade flash is coloured by the size level.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/headless.h"
#include "blackhole/tornado_visual_controller.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "state/game_controller.h"

namespace eh {
namespace {

// The four channels of each entry differ, and the two arrays differ at each index, so a swapped
// channel, entry or array shows up as a wrong colour.
const std::vector<Color> kFirst = {
    {0.1f, 0.2f, 0.3f, 1.f}, {0.2f, 0.3f, 0.4f, 0.9f}, {0.3f, 0.1f, 0.05f, 0.5f}};
const std::vector<Color> kSecond = {
    {0.9f, 0.8f, 0.7f, 1.f}, {0.7f, 0.6f, 0.5f, 0.8f}, {0.4f, 0.5f, 0.6f, 0.7f}};

// A scene with one TornadoVisualController wired to real materials and two particle systems. The
// materials are made before the scene is registered, because its builder hands their pointers to
// the controller. The builder captures this, so the object must stay where it was constructed.
struct TornadoScene {
  TornadoScene() {
    MaterialLibrary& lib = p.engine().materials();
    body1 = lib.Create("body1");
    body2 = lib.Create("body2");
    trail = lib.Create("trail");
    rings = {lib.Create("ring0"), lib.Create("ring1")};
    p.engine().RegisterScene("t", [this](Scene& s) {
      game = s.CreateObject("Game")->AddComponent<GameController>();
      Object* hole = s.CreateObject("BlackHole");
      flash = s.CreateObject("Flash", &hole->transform())->AddComponent<ParticleSystem>();
      splash = s.CreateObject("Splash", &hole->transform())->AddComponent<ParticleSystem>();
      visuals = hole->AddComponent<TornadoVisualController>();
      visuals->firstColor = kFirst;
      visuals->secondColor = kSecond;
      visuals->firstMaterialShader = body1;
      visuals->secondMaterialShader = body2;
      visuals->mouseTrailMaterial = trail;
      visuals->ringMaterials = rings;
      visuals->visualUpgradeParticle = flash.get();
      visuals->visualSplashDelayParticle = splash.get();
    });
    p.engine().LoadScene("t");
    // The tests use the Refs straight after construction, so the scene must be up by the end of
    // the constructor.
    p.Step(1);
  }

  // Declared first and so destroyed last, after the Refs to objects that live in its engine.
  HeadlessPlatform p;
  Material* body1;
  Material* body2;
  Material* trail;
  std::vector<Material*> rings;
  Ref<GameController> game;
  Ref<ParticleSystem> flash, splash;
  Ref<TornadoVisualController> visuals;
};

TEST(TornadoVisuals, LevelColoursBodyTrailAndRingsWithFiveFoldRingEmission) {
  struct Case {
    int index;
    size_t expected;  // entry of the arrays that applies
  };
  // The arrays have three entries, so 3 and 40 both end at entry 2, and -1 is raised to entry 0.
  const Case cases[] = {{0, 0}, {2, 2}, {1, 1}, {3, 2}, {40, 2}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // A new scene for each case, so a colour left by the case before cannot make this one pass.
    TornadoScene scene;
    scene.visuals->UpdateVisualTornado(c.index);
    const Color first = kFirst[c.expected];
    EXPECT_EQ(scene.body1->GetColor("NoiseColor"), first);
    EXPECT_EQ(scene.body2->GetColor("NoiseColor"), kSecond[c.expected]);
    EXPECT_EQ(scene.trail->GetColor("_BaseColor"), first);
    EXPECT_EQ(scene.trail->GetColor("_EmissionColor"), first);
    for (Material* ring : scene.rings) {
      EXPECT_EQ(ring->GetColor("_BaseColor"), first);
      const Color glow = ring->GetColor("_EmissionColor");
      // Alpha is multiplied like the other channels: entry 2 has alpha 0.5 and glows with 2.5.
      for (int ch = 0; ch < 4; ++ch) EXPECT_FLOAT_EQ(glow[ch], first[ch] * 5.f) << "channel " << ch;
    }
  }
}

TEST(TornadoVisuals, EmptyColourArraysLeaveTheMaterialsAlone) {
  TornadoScene scene;
  // With no entries there is no last colour to fall back on, so an index of 1 has nothing to be
  // limited to.
  scene.visuals->firstColor.clear();
  scene.visuals->secondColor.clear();
  scene.visuals->UpdateVisualTornado(1);
  // HasColor is asked because it tells a property that was not set from one set to some default
  // colour.
  EXPECT_FALSE(scene.body1->HasColor("NoiseColor"));
  EXPECT_FALSE(scene.body2->HasColor("NoiseColor"));
  EXPECT_FALSE(scene.trail->HasColor("_BaseColor"));
  EXPECT_FALSE(scene.rings[0]->HasColor("_EmissionColor"));
}

TEST(TornadoVisuals, UpgradeFlashFollowsTheSizeLevelNotTheDamageLevel) {
  TornadoScene scene;
  // Slot 0 holds 1 while the level passed below is 2, so the two sources pick different entries
  // and cannot be confused.
  scene.game->powerUpLevel = {1, 2, 0};
  scene.visuals->UpdateVisualTornado(2);
  scene.visuals->VisualUpgradeFunction();

  // The flash takes its colour from the second array and the splash from the first, both at entry
  // 1.
  EXPECT_EQ(scene.flash->main.startColor.color, kSecond[1]);
  EXPECT_FALSE(scene.flash->main.startColor.isGradient);
  EXPECT_EQ(scene.splash->main.startColor.color, kFirst[1]);
  EXPECT_TRUE(scene.flash->isPlaying());
  // The splash is coloured here but not started; only the flash plays.
  EXPECT_FALSE(scene.splash->isPlaying());
  // The body keeps the damage level's colours.
  EXPECT_EQ(scene.body1->GetColor("NoiseColor"), kFirst[2]);

  // Lets the flash emit, so that the clearing checked below has particles to remove.
  scene.p.Step(10);
  ASSERT_GT(scene.flash->particleCount(), 0);
  scene.visuals->VisualUpgradeReturnFunction();
  EXPECT_FALSE(scene.flash->isPlaying());
  // Checked with no step in between: the return removes living particles at once and does not wait
  // for them to fade.
  EXPECT_EQ(scene.flash->particleCount(), 0);
}

}  // namespace
}  // namespace eh
