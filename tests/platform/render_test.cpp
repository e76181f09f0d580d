/*
 * Checks material colours, gradients, trails and particle systems by their data, not by drawn
 * pixels. The material and gradient tests work on plain values, while the trail and particle tests
 * build objects in an empty scene and advance an Engine in fixed steps of 1/60 s. They then read
 * the component's own state, so expected counts follow from frames, rates and lifetimes. A burst
 * appears inside Play() itself, so the fields that shape it have to be set before that call. One
 * test instead runs two engines with the same seed, one drawing and one not, and compares them.
 */
#include "platform/render.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine.h"
#include "platform/random.h"

namespace eh {
namespace {

// Frame counts in the tests convert to seconds through this step: 15 frames span 0.25 s, 30 frames
// 0.5 s.
constexpr double kDt = 1.0 / 60.0;

class RenderTest : public ::testing::Test {
 protected:
  // Loading a scene, even an empty one, comes first because the tests create their objects through
  // engine.scene().
  void SetUp() override {
    engine.RegisterScene("t", [](Scene&) {});
    engine.LoadScene("t");
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kDt);
  }
  Engine engine{Services{}};
};

// Uses EXPECT rather than ASSERT, so one wrong channel does not hide the others. A failure is
// reported at a line in here, not at the caller's.
void ExpectColor(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-5f);
  EXPECT_NEAR(a.g, b.g, 1e-5f);
  EXPECT_NEAR(a.b, b.b, 1e-5f);
  EXPECT_NEAR(a.a, b.a, 1e-5f);
}

TEST(MaterialTest, ColoursByPropertyName) {
  Material m;
  ExpectColor(m.GetColor("_EmissionColor"), Color(1.f));
  // Asked after the read above on purpose: reading an unset property gives white but must not
  // create an entry for it.
  EXPECT_FALSE(m.HasColor("_EmissionColor"));

  m.SetColor("_EmissionColor", Color(0.f, 2.f, 0.f, 1.f));
  // The main colour is stored as the property "_Color", which is why the entry count further down
  // is 2 and not 1.
  m.SetMainColor(Color(0.5f));
  ExpectColor(m.GetColor("_EmissionColor"), Color(0.f, 2.f, 0.f, 1.f));
  ExpectColor(m.color(), Color(0.5f));
  ExpectColor(m.GetColor("_Color"), Color(0.5f));

  // Overwriting an existing property touches the same entry.
  const auto* before = m.colors().data();
  m.SetColor("_EmissionColor", Color(0.1f));
  EXPECT_EQ(m.colors().size(), 2u);
  EXPECT_EQ(m.colors().data(), before);
  ExpectColor(m.GetColor("_EmissionColor"), Color(0.1f));
}

TEST(MaterialTest, LibraryCreatesFindsAndReuses) {
  MaterialLibrary lib;
  Material* a = lib.Create("Planet");
  Material* b = lib.Create("Ring");
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name, "Planet");
  EXPECT_EQ(lib.Find("Ring"), b);
  EXPECT_EQ(lib.Find("Missing"), nullptr);
  // Creating under a name already taken hands back the first material, so the library still holds
  // two. The pointer from the first call also has to stay good after "Ring" was added.
  EXPECT_EQ(lib.Create("Planet"), a);
  EXPECT_EQ(lib.all().size(), 2u);
}

// Colour and alpha run on separate tracks with their own times. Each colour key carries alpha 1,
// yet the expected alpha at 0.5 is 0.5, because only the alpha keys decide it.
TEST(GradientTest, EvaluatesColourAndAlphaKeysSeparately) {
  Gradient g;
  // Given out of order on purpose.
  g.SetKeys({{Color(0.f, 0.f, 1.f, 1.f), 1.f}, {Color(1.f, 0.f, 0.f, 1.f), 0.f}, {Color(0.f, 1.f, 0.f, 1.f), 0.5f}},
            {{0.f, 0.8f}, {1.f, 0.2f}});
  ASSERT_EQ(g.colorKeys().size(), 3u);
  // SetKeys sorts both lists by time, so the key given second is now at the front.
  EXPECT_FLOAT_EQ(g.colorKeys()[0].time, 0.f);
  EXPECT_FLOAT_EQ(g.alphaKeys()[0].time, 0.2f);

  struct Case {
    float t;
    Color expected;
  };
  const Case cases[] = {
      {-1.f, {1.f, 0.f, 0.f, 1.f}},      // before every key: first keys
      {0.f, {1.f, 0.f, 0.f, 1.f}},
      {0.25f, {0.5f, 0.5f, 0.f, 0.916667f}},  // alpha: 1 - 0.05 / 0.6
      {0.5f, {0.f, 1.f, 0.f, 0.5f}},
      {0.75f, {0.f, 0.5f, 0.5f, 0.083333f}},
      {0.9f, {0.f, 0.2f, 0.8f, 0.f}},    // past the last alpha key
      {2.f, {0.f, 0.f, 1.f, 0.f}},
  };
  // Worked case t = 0.75: halfway between green at 0.5 and blue at 1 gives (0, 0.5, 0.5), and
  // alpha falls from 1 at 0.2 to 0 at 0.8, so it is 1 - 0.55 / 0.6 = 0.0833.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const Color got = g.Evaluate(c.t);
    EXPECT_NEAR(got.r, c.expected.r, 1e-4f);
    EXPECT_NEAR(got.g, c.expected.g, 1e-4f);
    EXPECT_NEAR(got.b, c.expected.b, 1e-4f);
    EXPECT_NEAR(got.a, c.expected.a, 1e-4f);
  }
}

TEST(GradientTest, EmptyIsWhiteAndExtraKeysAreDropped) {
  Gradient empty;
  ExpectColor(empty.Evaluate(0.3f), Color(1.f));

  std::vector<Gradient::ColorKey> colors;
  std::vector<Gradient::AlphaKey> alphas;
  for (int i = 0; i < 10; ++i) {
    // Ten keys at times i / 9. The eighth, i = 7, has value 0.7 at time 0.778. Sampling at 1 would
    // give 0.9 if the last two had been kept.
    colors.push_back({Color(static_cast<float>(i) / 10.f), static_cast<float>(i) / 9.f});
    alphas.push_back({static_cast<float>(i) / 10.f, static_cast<float>(i) / 9.f});
  }
  Gradient g;
  g.SetKeys(colors, alphas);
  EXPECT_EQ(g.colorKeys().size(), 8u);
  EXPECT_EQ(g.alphaKeys().size(), 8u);
  // The kept keys end at the eighth one: held from there on.
  ExpectColor(g.Evaluate(1.f), Color(0.7f, 0.7f, 0.7f, 0.7f));

  // isGradient is left at its default here, so Sample returns the flat colour whatever time it is
  // given.
  ColorOrGradient flat;
  flat.color = Color(0.2f, 0.3f, 0.4f, 0.5f);
  ExpectColor(flat.Sample(0.9f), flat.color);
}

TEST_F(RenderTest, TrailKeepsRecentPointsThenDestroysItsObject) {
  Object* o = engine.scene().CreateObject("Trail");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  trail->autodestruct = true;
  // The trail will destroy its own object, which leaves the raw pointers o and trail dangling. The
  // handle reads as null then, so it is what the end of the test looks at.
  Handle<Object> handle(o);

  for (int i = 0; i < 60; ++i) {
    o->transform().localPosition = Vec3(static_cast<float>(i), 0.f, 0.f);
    engine.Frame(kDt);
  }
  const double now = engine.time().time();
  ASSERT_FALSE(trail->points().empty());
  EXPECT_LE(trail->points().size(), 17u);  // 0.25 s at 60 frames a second, plus the newest
  EXPECT_GE(trail->points().size(), 14u);
  EXPECT_FLOAT_EQ(trail->points().back().position.x, 59.f);
  EXPECT_DOUBLE_EQ(trail->points().back().time, now);
  for (const auto& p : trail->points()) EXPECT_LE(now - p.time, 0.25 + 1e-9);

  // Stopped: points age out, then the object goes.
  trail->emitting = false;
  // After 5 frames the newest point is about 0.08 s old and still kept. The 20 frames that follow
  // bring it to about 0.42 s, past the 0.25 s limit, so the trail empties and the object is
  // destroyed.
  Run(5);
  EXPECT_FALSE(trail->points().empty());
  ASSERT_TRUE(handle);
  Run(20);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(RenderTest, TrailWithoutAutodestructStaysAndClears) {
  Object* o = engine.scene().CreateObject("Trail");
  auto* trail = o->AddComponent<TrailRenderer>();
  Handle<Object> handle(o);
  Run(3);
  // One point is recorded per frame even though the object never moves.
  EXPECT_EQ(trail->points().size(), 3u);
  trail->Clear();
  EXPECT_TRUE(trail->points().empty());
  trail->emitting = false;
  Run(3);
  EXPECT_TRUE(handle);
  EXPECT_TRUE(trail->points().empty());
}

class ParticleTest : public RenderTest {
 protected:
  // The object sits away from the origin so that spawn positions can be checked against the
  // emitter's place. Continuous emission is off, so a test gets only its burst unless it sets a
  // rate.
  ParticleSystem* MakeSystem() {
    Object* o = engine.scene().CreateObject("Particles");
    o->transform().localPosition = Vec3(5.f, 0.f, 0.f);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->emissionRate = 0.f;
    return ps;
  }
};

TEST_F(ParticleTest, BurstEmissionAndDuration) {
  ParticleSystem* ps = MakeSystem();
  ps->burstCount = 10;
  ps->emissionRate = 60.f;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = 10.f;
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_EQ(ps->playCount(), 1);
  Run(30);  // half a second at 60 per second
  // The burst of 10 plus 60 per second for 0.5 s makes 40. The tolerance of 1 allows for rounding
  // at the frame where the duration ends.
  EXPECT_NEAR(ps->particleCount(), 40, 1);
  EXPECT_FALSE(ps->isPlaying());
  Run(30);
  EXPECT_NEAR(ps->particleCount(), 40, 1);  // no more emission after the duration

  // Looping keeps emitting, bounded by maxParticles.
  ps->main.loop = true;
  ps->main.maxParticles = 50;
  ps->Play();
  EXPECT_EQ(ps->playCount(), 2);
  Run(120);
  EXPECT_TRUE(ps->isPlaying());
  // Exactly 50 is expected because nothing expires: the oldest particles are about 3 s old and
  // live for 10 s.
  EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutAndClearRemovesThem) {
  ParticleSystem* ps = MakeSystem();
  ps->main.loop = true;
  ps->main.startLifetime = 0.5f;
  ps->emissionRate = 30.f;
  ps->burstCount = 5;
  ps->Play();
  Run(10);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  const int alive = ps->particleCount();
  EXPECT_GT(alive, 5);
  Run(1);
  EXPECT_LE(ps->particleCount(), alive);
  EXPECT_GT(ps->particleCount(), 0);
  // With the single frame before it this makes 32 frames, about 0.53 s since Stop(), so even the
  // last particle emitted has outlived 0.5 s.
  Run(31);  // everyone is older than 0.5 s now
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  // Clear() removes particles without ending playback, the reverse of Stop().
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, AnEmitterThatWentIdlePlaysAgain) {
  ParticleSystem* ps = MakeSystem();
  ps->burstCount = 4;
  ps->main.duration = 0.1f;
  ps->main.startLifetime = 0.2f;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 4);
    // 20 frames are about 0.33 s, longer than both the 0.1 s duration and the 0.2 s lifetime. The
    // second round then shows that Play() wakes an emitter that had gone idle.
    Run(20);  // the burst lives out and the emitter has nothing left to do
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
  }
}

TEST_F(ParticleTest, ParticlesMoveFallAndTakeGradientColours) {
  ParticleSystem* ps = MakeSystem();
  ps->burstCount = 40;
  ps->main.startSpeed = 2.f;
  ps->main.gravity = 10.f;
  ps->main.startLifetime = 5.f;
  ps->shapeRadius = 1.f;
  ps->main.startColor.isGradient = true;
  ps->main.startColor.gradient.SetKeys({{Color(1.f, 0.f, 0.f, 1.f), 0.f}, {Color(0.f, 0.f, 1.f, 1.f), 1.f}}, {});
  ps->Play();
  ASSERT_EQ(ps->particleCount(), 40);

  float minRed = 1.f, maxRed = 0.f;
  // A copy, not a reference, because the frames below change the live particles. Comparing by
  // index later relies on no particle dying within that second, which the 5 s lifetime ensures.
  std::vector<ParticleSystem::Particle> start = ps->particles();
  for (const auto& p : start) {
    EXPECT_LE(glm::length(p.position - Vec3(5.f, 0.f, 0.f)), 1.f + 1e-5f);
    EXPECT_NEAR(glm::length(p.velocity), 2.f, 1e-4f);
    EXPECT_NEAR(p.color.r + p.color.b, 1.f, 1e-5f);  // on the red-to-blue line
    minRed = std::min(minRed, p.color.r);
    maxRed = std::max(maxRed, p.color.r);
  }
  EXPECT_LT(minRed, 0.3f);  // random t, not always the same end
  EXPECT_GT(maxRed, 0.7f);

  const auto* storage = ps->particles().data();
  Run(60);
  EXPECT_EQ(ps->particles().data(), storage);  // no reallocation while simulating
  for (size_t i = 0; i < start.size(); ++i) {
    const auto& p = ps->particles()[i];
    EXPECT_NEAR(p.age, 1.f, 1e-3f);
    EXPECT_NEAR(p.velocity.y, start[i].velocity.y - 10.f, 1e-3f);
    EXPECT_NEAR(p.position.x, start[i].position.x + start[i].velocity.x, 1e-3f);
    // Between explicit and implicit Euler: fell about g t^2 / 2.
    const float fell = start[i].position.y + start[i].velocity.y - p.position.y;
    // For 60 steps at g = 10, explicit Euler falls 4.92 and semi-implicit Euler 5.08, so a
    // tolerance of 0.1 accepts either.
    EXPECT_NEAR(fell, 5.f, 0.1f);
  }
}

// With nothing drawing, particles keep their ages (so emission stays capped the
// same way) and the game's random numbers run as they would on screen.
TEST(ParticleUndrawnTest, CountsAndRandomNumbersMatchADrawnRun) {
  struct Run {
    std::vector<int> counts;
    float nextRandom = 0.f;
  };
  // Both runs use seed 7 and differ only in the drawing flag. Without a cap, 90 per second living
  // 0.3 s would settle near 27 particles, so the limit of 12 holds emission back, and each new
  // particle depends on an old one expiring on time.
  auto play = [](bool draws) {
    Engine engine{Services{}, 7};
    engine.SetDrawsVisuals(draws);
    engine.RegisterScene("t", [](Scene&) {});
    engine.LoadScene("t");
    auto* ps = engine.scene().CreateObject("Particles")->AddComponent<ParticleSystem>();
    ps->main.loop = true;
    ps->main.startLifetime = 0.3f;
    ps->main.maxParticles = 12;
    ps->main.gravity = 9.f;
    ps->emissionRate = 90.f;
    ps->burstCount = 8;
    ps->Play();
    Run run;
    for (int i = 0; i < 90; ++i) {
      engine.Frame(1.0 / 60);
      run.counts.push_back(ps->particleCount());
    }
    // Drawn after the last frame, this value shows whether both runs took the same amount of
    // numbers from the engine's generator.
    run.nextRandom = engine.random().Value();
    return run;
  };
  const Run drawn = play(true);
  const Run undrawn = play(false);
  EXPECT_EQ(undrawn.counts, drawn.counts);
  EXPECT_EQ(undrawn.nextRandom, drawn.nextRandom);
  EXPECT_EQ(*std::max_element(drawn.counts.begin(), drawn.counts.end()), 12);  // the cap was reached
}

TEST_F(ParticleTest, PlayOnAwakeStartsOnCreation) {
  Object* o = engine.scene().CreateObject("Auto");
  // Keeping the object inactive while the component is added lets playOnAwake and burstCount be
  // set before activation starts the system. The burst is there as soon as SetActive(true)
  // returns, with no frame run.
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = true;
  ps->burstCount = 3;
  EXPECT_FALSE(ps->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 3);
}

}  // namespace
}  // namespace eh
