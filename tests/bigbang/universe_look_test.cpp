// Each universe shows its number and its own sky: the palette follows the
// prestige level alone, universe 1 keeps the data's background, the list starts
// again after its last palette, and a reload never keeps the last universe's sky.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "bigbang/universe_look.h"
#include "blackhole/background_color_changer.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/scenes.h"

namespace eh {
namespace {

TEST(UniverseLook, NumberAndPaletteFollowThePrestigeLevel) {
  struct Case {
    int prestige;
    int number;
    size_t palette;  // of 4
  };
  const Case cases[] = {{1, 1, 0}, {2, 2, 1}, {4, 4, 3}, {5, 5, 0}, {10, 10, 1},
                        {0, 1, 0}, {-7, 1, 0}, {INT_MAX, INT_MAX, (INT_MAX - 1u) % 4u}};
  for (const Case& c : cases) {
    EXPECT_EQ(UniverseLook::UniverseNumber(c.prestige), c.number) << c.prestige;
    EXPECT_EQ(UniverseLook::PaletteIndex(c.prestige, 4), c.palette) << c.prestige;
  }
}

struct UniverseScene : ::testing::Test {
  HeadlessPlatform platform;
  Engine& engine = platform.engine();
  GameData data;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadGameData(DefaultAssetsDir(), &data, &error)) << error;
    ASSERT_GE(data.blackHole.universes.size(), 2u);
    RegisterGameScenes(engine, data);
  }
  // Starts "Main" afresh with this prestige level saved (none: the key is missing).
  void StartWithPrestige(const int* prestige) {
    if (prestige) platform.store().SetInt("prestigeLevel", *prestige);
    else platform.store().DeleteKey("prestigeLevel");
    platform.store().SetInt("tutorialPhase", 3);
    engine.LoadScene("Main");
    platform.Step(2);
    ASSERT_EQ(engine.scene().name(), "Main");
  }
  std::string Number() {
    Object* o = engine.scene().FindObject("universe.number");
    return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "(none)";
  }
  void ExpectSky(const std::vector<Color>& nebula, const Color& stars, const std::string& what) {
    Material* sky = engine.materials().Find("background");
    ASSERT_NE(sky, nullptr);
    const Color glow = sky->GetColor("_EmissionColor");
    // One frame of easing towards the first colour may have passed: it is the first colour.
    EXPECT_NEAR(glow.r, nebula.front().r, 1e-3f) << what;
    EXPECT_NEAR(glow.g, nebula.front().g, 1e-3f) << what;
    EXPECT_NEAR(glow.b, nebula.front().b, 1e-3f) << what;
    EXPECT_EQ(sky->GetColor("_StarColor"), stars) << what;
    auto* changer = engine.scene().FindFirst<BackgroundColorChanger>();
    ASSERT_NE(changer, nullptr);
    EXPECT_EQ(changer->colorList, nebula) << what;
  }
};

TEST_F(UniverseScene, EachUniverseHasItsNumberAndSky) {
  const std::vector<Color>& first = data.blackHole.backgroundColors;
  const UniversePalette& second = data.blackHole.universes[0];
  const int count = static_cast<int>(data.blackHole.universes.size()) + 1;

  StartWithPrestige(nullptr);
  EXPECT_EQ(Number(), "1");
  ExpectSky(first, Color(1.f), "a first game");

  const int two = 2;
  StartWithPrestige(&two);
  EXPECT_EQ(Number(), "2");
  ExpectSky(second.nebula, second.stars, "universe 2");

  // Back to universe 1's look after the last palette, though the material still
  // holds universe 2's colours from the scene before.
  const int wrapped = count + 1;
  StartWithPrestige(&wrapped);
  EXPECT_EQ(Number(), std::to_string(wrapped));
  ExpectSky(first, Color(1.f), "the universe after the last palette");
}

}  // namespace
}  // namespace eh
