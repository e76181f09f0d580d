// The background's colour cycle: a new target every `timeBetweenColors` seconds,
// wrapping to the first; the glow closes the frame time's share of the gap and
// the particles head for half the colour.
#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "blackhole/background_color_changer.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace eh {
namespace {

// Each main colour fills a different channel, so heading for the wrong target shows up in the
// per-channel checks. Blue also has an alpha of 0.8, so a fade that left alpha alone or forced it
// to 1 would fail.
const Color kRed{1.f, 0.f, 0.f, 1.f};
const Color kGreen{0.f, 1.f, 0.f, 1.f};
const Color kBlue{0.f, 0.f, 1.f, 0.8f};

// The scene callback captures `this` and runs inside LoadScene, so both materials must exist
// before that call and the fixture must stay at one address. The colour list is captured by value
// and may be empty.
struct BackgroundScene {
  explicit BackgroundScene(std::vector<Color> colors) {
    glow = p.engine().materials().Create("bg");
    // Both materials start at zero, so after some frames the expected colour is simply the target
    // times the share of the gap closed.
    glow->SetColor("_EmissionColor", Color(0.f));
    dust = p.engine().materials().Create("dust");
    dust->SetColor("_BaseColor", Color(0.f));
    p.engine().RegisterScene("t", [this, colors](Scene& s) {
      Object* bg = s.CreateObject("Background");
      auto* mesh = bg->AddComponent<MeshRenderer>();
      mesh->material = glow;
      auto* particles = bg->AddComponent<ParticleSystem>();
      particles->material = dust;
      changer = bg->AddComponent<BackgroundColorChanger>();
      changer->colorList = colors;
      changer->meshRenderer = mesh;
      changer->particleSystem = particles;
    });
    p.engine().LoadScene("t");
  }
  HeadlessPlatform p;
  Material* glow;
  Material* dust;
  Ref<BackgroundColorChanger> changer;
};

void ExpectColor(const Color& a, const Color& b, float tolerance) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "channel " << i;
}

TEST(BackgroundColors, HeadsForTheNextColourEveryTwentySecondsAndWraps) {
  BackgroundScene scene({kRed, kGreen, kBlue});
  // The checks stand 0.1 s either side of each change: 19.9 s is still colour 0, 20.1 s is colour
  // 1, 39.9 s is still 1, 40.1 s is 2, and 60.1 s is back at 0.
  scene.p.StepSeconds(19.9);
  EXPECT_EQ(scene.changer->curColor, 0);
  // Long on one colour: the glow has arrived and the particles sit at half of it.
  ExpectColor(scene.glow->GetColor("_EmissionColor"), kRed, 1e-3f);
  ExpectColor(scene.dust->GetColor("_BaseColor"), kRed * 0.5f, 1e-3f);

  scene.p.StepSeconds(0.2);
  EXPECT_EQ(scene.changer->curColor, 1);
  // The timer starts again at the change, so about 0.1 s has built up here, not 20.1 s.
  EXPECT_LT(scene.changer->curTime, 0.2f);
  scene.p.StepSeconds(19.8);
  EXPECT_EQ(scene.changer->curColor, 1);
  ExpectColor(scene.glow->GetColor("_EmissionColor"), kGreen, 1e-3f);
  scene.p.StepSeconds(0.2);
  EXPECT_EQ(scene.changer->curColor, 2);
  scene.p.StepSeconds(19.8);
  // Alpha follows too, halved for the particles.
  ExpectColor(scene.glow->GetColor("_EmissionColor"), kBlue, 1e-3f);
  ExpectColor(scene.dust->GetColor("_BaseColor"), kBlue * 0.5f, 1e-3f);
  scene.p.StepSeconds(0.2);
  EXPECT_EQ(scene.changer->curColor, 0);
}

TEST(BackgroundColors, EachFrameClosesTheFrameTimesShareOfTheGap) {
  BackgroundScene scene({kGreen});
  scene.p.Step(1);
  const float k = 1.f / 60.f;
  ExpectColor(scene.glow->GetColor("_EmissionColor"), kGreen * k, 1e-5f);
  ExpectColor(scene.dust->GetColor("_BaseColor"), kGreen * 0.5f * k, 1e-5f);
  scene.p.Step(1);
  // Each frame takes its share of what is left, so two frames give 1 - (59/60)^2 = 0.03306. Adding
  // equal steps would give 0.03333, which the tolerance of 1e-5 rejects.
  ExpectColor(scene.glow->GetColor("_EmissionColor"), kGreen * (1.f - (1.f - k) * (1.f - k)), 1e-5f);
}

TEST(BackgroundColors, OneColourStaysOnItAndNoColourChangesNothing) {
  BackgroundScene one({kBlue});
  // 45 s passes two changes, at 20 s and 40 s, and with a single colour the index has to wrap to 0
  // both times.
  one.p.StepSeconds(45.0);
  EXPECT_EQ(one.changer->curColor, 0);
  ExpectColor(one.glow->GetColor("_EmissionColor"), kBlue, 1e-3f);

  BackgroundScene none({});
  none.p.StepSeconds(45.0);
  EXPECT_EQ(none.changer->curColor, 0);
  // The tolerance is zero because an empty list must leave the material exactly as it was created.
  ExpectColor(none.glow->GetColor("_EmissionColor"), Color(0.f), 0.f);
}

}  // namespace
}  // namespace eh
