// The data files are checked before the game starts: each broken document
// below must be refused with a message that names the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "scenes/data_reader.h"
#include "scenes/scenes.h"

namespace eh {
namespace {

using nlohmann::json;

json Assets() {
  json doc;
  std::string error;
  EXPECT_TRUE(ReadGameData(DefaultAssetsDir(), &doc, &error)) << error;
  return doc;
}

TEST(GameData, ShippedAssetsPass) {
  GameData data;
  std::string error;
  EXPECT_TRUE(LoadGameData(DefaultAssetsDir(), &data, &error)) << error;
  // A few values from each kind of field, as the files give them.
  ASSERT_EQ(data.economy.upgrades.size(), 3u);
  EXPECT_EQ(data.economy.upgrades[0].basePrice, 40);
  EXPECT_EQ(data.stages.stages.size(), 7u);
  EXPECT_FALSE(data.stages.stages[0].boss.has_value());
  ASSERT_TRUE(data.stages.stages[1].boss.has_value());
  EXPECT_EQ(data.hud.fontSizes.title, 64.f);
  EXPECT_EQ(data.hud.palette.dim, Color(0.f, 0.f, 0.f, 0.6f));
  ASSERT_FALSE(data.obstacles.obstacles.empty());
  EXPECT_EQ(data.obstacles.obstacles[0].parts[0].meshShape, MeshShape::Custom);
  EXPECT_EQ(data.obstacles.obstacles[0].parts[0].mesh, "planet_craters");
}

struct Broken {
  const char* what;
  std::function<void(json&)> breakIt;
  const char* message;  // the error starts with this
};

TEST(GameData, BrokenDocumentsNameFileAndField) {
  const Broken cases[] = {
      {"wrong type", [](json& d) { d["economy"]["upgrades"][1]["basePrice"] = "cheap"; },
       "assets/economy.json: upgrades[1].basePrice: expected an integer"},
      {"fraction for an integer", [](json& d) { d["economy"]["upgrades"][2]["maxLevel"] = 2.5; },
       "assets/economy.json: upgrades[2].maxLevel: expected an integer"},
      {"missing field", [](json& d) { d["stages"].erase("spawnFrequency"); },
       "assets/stages.json: spawnFrequency: missing field"},
      {"missing nested field", [](json& d) { d["bosses"]["bosses"][0]["looks"][1].erase("parts"); },
       "assets/bosses.json: bosses[0].looks[1].parts: missing field"},
      {"unknown field", [](json& d) { d["alien"]["speed"] = 1; }, "assets/alien.json: speed: unknown field"},
      {"misspelt field", [](json& d) {
         d["blackhole"]["camera"]["orthoSize"] = d["blackhole"]["camera"]["orthographicSize"];
         d["blackhole"]["camera"].erase("orthographicSize");
       },
       "assets/blackhole.json: camera.orthographicSize: missing field"},
      {"negative pool size", [](json& d) { d["spacemap"]["pools"][3]["size"] = -2; },
       "assets/spacemap.json: pools[3].size: must be at least 1"},
      {"pool too large to allocate", [](json& d) { d["spacemap"]["pools"][0]["size"] = 2147483647; },
       "assets/spacemap.json: pools[0].size: must be at most 200"},
      {"spawn cap too large", [](json& d) { d["stages"]["maxConcurrentObjects"] = 1000000; },
       "assets/stages.json: maxConcurrentObjects: must be at most 1000"},
      {"negative obstacle size", [](json& d) { d["obstacles"]["obstacles"][0]["size"] = -5; },
       "assets/obstacles.json: obstacles[0].size: must be greater than 0"},
      {"negative reward", [](json& d) { d["obstacles"]["obstacles"][4]["value"] = -1; },
       "assets/obstacles.json: obstacles[4].value: must not be negative"},
      {"empty table", [](json& d) { d["stages"]["spawnPoints"] = json::array(); },
       "assets/stages.json: spawnPoints: empty list"},
      {"empty colour table", [](json& d) { d["blackhole"]["firstColor"] = json::array(); },
       "assets/blackhole.json: firstColor: empty list"},
      {"two upgrades", [](json& d) { d["economy"]["upgrades"].erase(2); },
       "assets/economy.json: upgrades: expected at least 3 entries (found 2)"},
      // 40 x 1.8^30 (as the game computes it) is 1.82e9; at level 31 it passes 2^31.
      {"price overflow", [](json& d) { d["economy"]["upgrades"][0]["maxLevel"] = 31; },
       "assets/economy.json: upgrades[0].maxLevel: the price at level 31 "},
      {"factor overflow", [](json& d) { d["economy"]["priceIncreaseFactor"] = 1e10; },
       "assets/economy.json: upgrades[0].maxLevel: the price at level 1 "},
      {"first purchase free", [](json& d) { d["economy"]["upgrades"][1]["basePrice"] = 20; },
       "assets/economy.json: upgrades[1].basePrice: must be at least 26"},
      {"per-stage table too short", [](json& d) { d["alien"]["sizeByStage"].erase(0); },
       "assets/alien.json: sizeByStage: expected one entry per stage (7), found 6"},
      {"per-stage table too long", [](json& d) { d["stages"]["stageIcons"].push_back("icon_stage_7"); },
       "assets/stages.json: stageIcons: expected one entry per stage (7), found 8"},
      {"stage added without tables", [](json& d) { d["stages"]["stages"].push_back({{"stageLevel", 40}, {"boss", nullptr}}); },
       "assets/economy.json: upgrades[0].maxLevel: must reach the last stage's level 40"},
      {"stage levels not rising", [](json& d) { d["stages"]["stages"][2]["stageLevel"] = 5; },
       "assets/stages.json: stages[2].stageLevel: stage levels must rise"},
      {"first stage not at 0", [](json& d) { d["stages"]["stages"][0]["stageLevel"] = 1; },
       "assets/stages.json: stages[0].stageLevel: the first stage must start at level 0"},
      {"boss missing", [](json& d) { d["stages"]["stages"][1]["boss"] = nullptr; },
       "assets/stages.json: stages[1].boss: every stage after the first needs a boss"},
      {"unknown boss", [](json& d) { d["stages"]["stages"][3]["boss"] = "boss_99"; },
       "assets/stages.json: stages[3].boss: no boss named \"boss_99\""},
      {"unknown template", [](json& d) { d["stages"]["spawnables"][0]["template"] = "planet_99"; },
       "assets/stages.json: spawnables[0].template: no obstacle named \"planet_99\""},
      {"unknown material", [](json& d) { d["obstacles"]["obstacles"][2]["parts"][0]["material"] = "plaid"; },
       "assets/obstacles.json: obstacles[2].parts[0].material: no material named \"plaid\""},
      {"unknown shape", [](json& d) { d["alien"]["parts"][0]["shape"] = "Teapot"; },
       "assets/alien.json: parts[0].shape: expected one of"},
      {"missing pool tag", [](json& d) { d["spacemap"]["pools"][6]["tag"] = "planet_77"; },
       "assets/spacemap.json: pools: no pool with the tag \"planet_7\""},
      {"repeated pool tag", [](json& d) { d["spacemap"]["pools"][1]["tag"] = "planet_1"; },
       "assets/spacemap.json: pools[1].tag: repeats \"planet_1\""},
      {"more planets than slots", [](json& d) { d["spacemap"]["planetsQtd"] = 99; },
       "assets/spacemap.json: planetsQtd: more planets than planet slots"},
      {"colour out of range", [](json& d) { d["hud"]["palette"]["gold"] = {1.0, 2.0, 0.0}; },
       "assets/hud.json: palette.gold: colour channels must be within 0..1"},
      {"unreadable font size", [](json& d) { d["hud"]["fontSizes"]["small"] = 4; },
       "assets/hud.json: fontSizes.small: font size must be within"},
      {"offline text without its placeholder", [](json& d) { d["hud"]["texts"]["offline"] = "Welcome"; },
       "assets/hud.json: texts.offline: must contain the placeholder <REWARD>"},
      {"boss look after its health", [](json& d) { d["bosses"]["bosses"][0]["looks"][2]["damageToActivate"] = 4000; },
       "assets/bosses.json: bosses[0].looks[2].damageToActivate: must be below the boss's health"},
      {"file that is not an object", [](json& d) { d["economy"] = json::array(); },
       "assets/economy.json: (top): expected an object"},
      {"optional field of the wrong kind",
       [](json& d) { d["obstacles"]["obstacles"][2]["parts"][0]["scale"] = {1, "x", 1}; },
       "assets/obstacles.json: obstacles[2].parts[0].scale: expected [x, y, z]"},
      {"negative part scale", [](json& d) { d["alien"]["parts"][0]["scale"] = {1, -0.5, 1}; },
       "assets/alien.json: parts[0].scale: must not be negative"},
      {"custom shape without a mesh", [](json& d) { d["bosses"]["bosses"][0]["brokenPieces"][0]["shape"] = "Custom"; },
       "assets/bosses.json: bosses[0].brokenPieces[0].mesh: missing field"},
      {"missing file", [](json& d) { d.erase("hud"); }, "assets/hud.json: missing file"},
      {"stray file", [](json& d) { d["notes"] = json::object(); }, "assets/notes.json: unknown data file"},
  };
  for (const Broken& c : cases) {
    json doc = Assets();
    c.breakIt(doc);
    std::string error;
    GameData out;
    EXPECT_FALSE(CheckGameData(doc, &out, &error)) << c.what;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": got \"" << error << "\"";
  }
}

// A ship pays bounty x (cash level + 1) in 32 bits: the check keeps that from
// wrapping at the cash upgrade's maximum level (29 in the shipped data).
TEST(GameData, AlienBountyDoesNotWrapAtTheLargestCashBonus) {
  struct Case {
    int64_t bounty;
    int cashMaxLevel;
    bool accepted;
  };
  const Case cases[] = {{150, 29, true},         {71582788, 29, true},  {71582789, 29, false},
                        {2147483647, 29, false}, {1073741823, 1, true},  {1073741824, 1, false},
                        {0, 29, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bounty << " at cash level " << c.cashMaxLevel);
    json doc = Assets();
    doc["economy"]["alienBounty"] = c.bounty;
    doc["economy"]["upgrades"][2]["maxLevel"] = c.cashMaxLevel;
    std::string error;
    EXPECT_EQ(CheckGameData(doc, nullptr, &error), c.accepted) << error;
    if (!c.accepted) {
      EXPECT_EQ(error, "assets/economy.json: alienBounty: the bounty at cash level " +
                           std::to_string(c.cashMaxLevel) + " (" + std::to_string(c.bounty) + " x " +
                           std::to_string(c.cashMaxLevel + 1) + ") does not stay below 2147483648");
    }
  }
}

TEST(GameData, SetValueFollowsDottedPaths) {
  json doc = Assets();
  std::string error;
  ASSERT_TRUE(SetGameDataValue(doc, "economy.upgrades.0.basePrice", 45, &error)) << error;
  EXPECT_EQ(doc["economy"]["upgrades"][0]["basePrice"], 45);
  ASSERT_TRUE(SetGameDataValue(doc, "stages.valueScaleByStage.2", 3.5, &error)) << error;
  EXPECT_EQ(doc["stages"]["valueScaleByStage"][2], 3.5);
  GameData out;
  EXPECT_TRUE(CheckGameData(doc, &out, &error)) << error;
  EXPECT_EQ(out.economy.upgrades[0].basePrice, 45);
  EXPECT_EQ(out.stages.valueScaleByStage[2], 3.5);

  for (const char* bad : {"economy.upgrades.3.basePrice", "economy.upgrade.0", "economy.upgrades.x", "stages..x", ""}) {
    error.clear();
    EXPECT_FALSE(SetGameDataValue(doc, bad, 1, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(GameData, ReadNamesTheFileThatIsNotJson) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "eh_scenes_bad_assets";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "economy.json") << "{\"priceIncreaseFactor\": 1.8}";
  std::ofstream(dir / "stages.json") << "{\"stages\": [1, 2,";
  json doc;
  std::string error;
  EXPECT_FALSE(ReadGameData(dir.string(), &doc, &error));
  EXPECT_EQ(error.rfind("assets/stages.json: not valid JSON", 0), 0u) << error;
  EXPECT_FALSE(ReadGameData((dir / "missing").string(), &doc, &error));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace eh
