// The looks that change nothing in play: their lifetimes, their cap, their
// scene-bound life in the engine, and that they never draw the game's numbers.
#include "platform/effects.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/random.h"

namespace eh {
namespace {

TEST(EffectsTest, EachKindShowsForItsLifetime) {
  struct Case {
    const char* what;
    void (*post)(Effects&);
    float lifetime;
  };
  const Case cases[] = {
      {"ripple", [](Effects& fx) { fx.Ripple(Vec2(10.f, 20.f)); }, Effects::kRippleSeconds},
      {"pop", [](Effects& fx) { fx.Pop(Vec3(1.f, 2.f, 3.f), Color(1.f, 0.f, 0.f, 1.f), 4.f); }, Effects::kPopSeconds},
      {"flash", [](Effects& fx) { fx.Flash(Color(1.f), 0.7f); }, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Effects fx;
    c.post(fx);
    ASSERT_EQ(fx.live().size(), 1u);
    EXPECT_FLOAT_EQ(fx.live()[0].lifetime, c.lifetime);
    fx.Advance(c.lifetime * 0.5f);
    ASSERT_EQ(fx.live().size(), 1u);
    EXPECT_NEAR(fx.live()[0].Progress(), 0.5f, 1e-5f);
    fx.Advance(c.lifetime * 0.51f);
    EXPECT_TRUE(fx.live().empty());
  }
}

TEST(EffectsTest, BeyondTheCapTheOldestGivesWay) {
  Effects fx;
  fx.Pop(Vec3(-1.f), Color(1.f), 1.f);  // the oldest
  fx.Advance(0.01f);
  for (size_t i = 1; i < Effects::kCapacity; ++i) fx.Ripple(Vec2(static_cast<float>(i), 0.f));
  fx.Advance(0.01f);
  ASSERT_EQ(fx.live().size(), Effects::kCapacity);
  fx.Flash(Color(1.f), 1.f);
  EXPECT_EQ(fx.live().size(), Effects::kCapacity);
  int pops = 0, flashes = 0;
  for (const auto& e : fx.live()) {
    pops += e.kind == Effects::Kind::Pop ? 1 : 0;
    flashes += e.kind == Effects::Kind::Flash ? 1 : 0;
  }
  EXPECT_EQ(pops, 0);
  EXPECT_EQ(flashes, 1);
}

TEST(EffectsTest, TheEngineAgesThemInRealTimeAndASceneLoadClearsThem) {
  Engine engine{Services{}, 7};
  engine.RegisterScene("a", [](Scene&) {});
  engine.LoadScene("a");
  engine.time().timeScale = 0.f;  // a paused game still lets its ripples fade
  engine.effects().Ripple(Vec2(5.f));
  engine.Frame(Effects::kRippleSeconds * 0.5);
  ASSERT_EQ(engine.effects().live().size(), 1u);
  engine.Frame(Effects::kRippleSeconds * 0.6);
  EXPECT_TRUE(engine.effects().live().empty());

  engine.effects().Pop(Vec3(0.f), Color(1.f), 1.f);
  engine.LoadScene("a");
  EXPECT_TRUE(engine.effects().live().empty());
}

TEST(EffectsTest, PostingDrawsNothingFromTheGamesGenerator) {
  Engine engine{Services{}, 42};
  for (int i = 0; i < 10; ++i) {
    engine.effects().Pop(Vec3(0.f), Color(1.f), 1.f);
    engine.effects().Ripple(Vec2(0.f));
  }
  Random reference(42);
  EXPECT_EQ(engine.random().NextU64(), reference.NextU64());
  // The effects' own sequence still varies their looks.
  EXPECT_NE(engine.effects().live()[0].seed, engine.effects().live()[2].seed);
}

}  // namespace
}  // namespace eh
