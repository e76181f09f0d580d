// The data files are checked before the game starts: each broken document
// below must be refused with a message that names the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "scenes/data_reader.h"
#include "scenes/scenes.h"

namespace eh {
namespace {

using nlohmann::json;

// Reads the JSON files of the default assets directory into one document keyed by file name
// without the extension. The result is returned by value, so a test can alter its copy without
// touching another test's data. The read is checked with EXPECT because gtest's ASSERT macros
// return nothing and don't compile in a function that returns a value; after a failed read the
// caller therefore carries on with whatever the document holds.
json Assets() {
  json doc;
  std::string error;
  EXPECT_TRUE(ReadGameData(DefaultAssetsDir(), &doc, &error)) << error;
  return doc;
}

// Goes from directory to filled GameData in one call, where the tests below take reading and
// checking as separate steps. The expected values are those of the shipped files, so a change to
// the game's balance has to be repeated here.
TEST(GameData, ShippedAssetsPass) {
  GameData data;
  std::string error;
  EXPECT_TRUE(LoadGameData(DefaultAssetsDir(), &data, &error)) << error;
  // A few values from each kind of field, as the files give them.
  ASSERT_EQ(data.economy.upgrades.size(), 3u);
  // The overflow cases further down also start from this price of 40, so changing it moves the
  // level at which they overflow.
  EXPECT_EQ(data.economy.upgrades[0].basePrice, 40);
  // The messages about per-stage tables below quote this count of 7.
  EXPECT_EQ(data.stages.stages.size(), 7u);
  // The first stage may go without a boss; the check refuses a later stage that has none, as the
  // "boss missing" case shows.
  EXPECT_FALSE(data.stages.stages[0].boss.has_value());
  ASSERT_TRUE(data.stages.stages[1].boss.has_value());
  EXPECT_EQ(data.hud.fontSizes.title, 64.f);
  EXPECT_EQ(data.hud.palette.dim, Color(0.f, 0.f, 0.f, 0.6f));
  // Must stop the test on failure, because the next lines index the first obstacle.
  ASSERT_FALSE(data.obstacles.obstacles.empty());
  EXPECT_EQ(data.obstacles.obstacles[0].parts[0].meshShape, MeshShape::Custom);
  EXPECT_EQ(data.obstacles.obstacles[0].parts[0].mesh, "planet_craters");
}

// One row of the table: a change that spoils a good document and the message it must lead to. The
// function gets the document by reference and edits it in place.
struct Broken {
  const char* what;
  std::function<void(json&)> breakIt;
  // Matching just the start lets a row leave out a computed tail. The price overflow row, for
  // instance, ends after "level 31 " and so doesn't pin the price that follows.
  const char* message;  // the error starts with this
};

// Pins which fault is reported when a change causes several. Adding an eighth stage at level 40
// leaves the per-stage tables one entry short as well, yet the expected message is the one about
// the upgrade's maximum level, so reordering the checks can break rows here.
TEST(GameData, BrokenDocumentsNameFileAndField) {
  // The indices rely on the shipped files having that many entries. On a non-const document,
  // indexing past the end of a list pads it with nulls and indexing a missing key adds it, so if
  // the data shrinks a row may go on to break something else than its label says. Renaming the tag
  // of pools[6] is reported against the whole list, since the fault is that no pool is left for
  // planet_7.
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
         // The value is copied to the wrong name before the right one is erased; the other way
         // round there would be nothing left to copy. The document then has both an unknown and a
         // missing field, and the missing one is expected in the message.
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
      {"value quoted as written", [](json& d) { d["obstacles"]["obstacles"][0]["size"] = -1e-7; },
       "assets/obstacles.json: obstacles[0].size: must be greater than 0 (found -1e-07)"},
      {"integer past 32 bits", [](json& d) { d["spacemap"]["pools"][0]["size"] = 5000000000u; },
       "assets/spacemap.json: pools[0].size: expected a 32-bit integer (found 5000000000)"},
      {"deeply nested list for a number", [](json& d) {
         json deep = json::array();
         // Wraps the list so far in a new one-element list, 5000 times over. Moving it matters: a
         // copy would duplicate the whole nest on each pass, about 12.5 million lists in all.
         for (int i = 0; i < 5000; ++i) deep = json::array({std::move(deep)});
         d["economy"]["priceIncreaseFactor"] = std::move(deep);
       },
       "assets/economy.json: priceIncreaseFactor: expected a number"},
  };
  for (const Broken& c : cases) {
    // A fresh document per row keeps one row's damage from reaching the next.
    json doc = Assets();
    c.breakIt(doc);
    std::string error;
    GameData out;
    // EXPECT lets the remaining rows run after a failure, and the label tells which row it was.
    EXPECT_FALSE(CheckGameData(doc, &out, &error)) << c.what;
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test.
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
  // The pairs sit on both sides of 2^31 = 2147483648. At level 29 the factor is 30: 71582788 x 30
  // = 2147483640 passes and 71582789 x 30 = 2147483670 doesn't. At level 1 the factor is 2:
  // 1073741823 gives 2147483646, while 1073741824 gives exactly 2^31 and is refused, so the limit
  // itself is excluded. A bounty of 0 is allowed.
  const Case cases[] = {{150, 29, true},         {71582788, 29, true},  {71582789, 29, false},
                        {2147483647, 29, false}, {1073741823, 1, true},  {1073741824, 1, false},
                        {0, 29, true}};
  for (const Case& c : cases) {
    // Adds the pair to the text of any failure until the end of this pass.
    SCOPED_TRACE(testing::Message() << c.bounty << " at cash level " << c.cashMaxLevel);
    json doc = Assets();
    doc["economy"]["alienBounty"] = c.bounty;
    // The cash upgrade is entry 2. It may drop to level 1 because the rule about reaching the last
    // stage's level, seen above for entry 0, doesn't hold it back.
    doc["economy"]["upgrades"][2]["maxLevel"] = c.cashMaxLevel;
    std::string error;
    // With a null output the call gives just the verdict and the message.
    EXPECT_EQ(CheckGameData(doc, nullptr, &error), c.accepted) << error;
    if (!c.accepted) {
      // Compared whole, unlike the table above, so both factors are pinned: the third pair must
      // read "(71582789 x 30)".
      EXPECT_EQ(error, "assets/economy.json: alienBounty: the bounty at cash level " +
                           std::to_string(c.cashMaxLevel) + " (" + std::to_string(c.bounty) + " x " +
                           std::to_string(c.cashMaxLevel + 1) + ") does not stay below 2147483648");
    }
  }
}

// The first step of a path names the file, later steps name fields, and a number picks a list
// entry counted from 0.
TEST(GameData, SetValueFollowsDottedPaths) {
  json doc = Assets();
  std::string error;
  ASSERT_TRUE(SetGameDataValue(doc, "economy.upgrades.0.basePrice", 45, &error)) << error;
  EXPECT_EQ(doc["economy"]["upgrades"][0]["basePrice"], 45);
  ASSERT_TRUE(SetGameDataValue(doc, "stages.valueScaleByStage.2", 3.5, &error)) << error;
  EXPECT_EQ(doc["stages"]["valueScaleByStage"][2], 3.5);
  GameData out;
  // Setting a value and checking it are separate steps, so the edited document goes through the
  // full check to show that the new values reach GameData.
  EXPECT_TRUE(CheckGameData(doc, &out, &error)) << error;
  EXPECT_EQ(out.economy.upgrades[0].basePrice, 45);
  EXPECT_EQ(out.stages.valueScaleByStage[2], 3.5);

  // In turn: an index one past the last of the three upgrades, a name that isn't there, a word
  // where a list needs a number, an empty step and an empty path. Setting must refuse them rather
  // than create what is missing.
  for (const char* bad : {"economy.upgrades.3.basePrice", "economy.upgrade.0", "economy.upgrades.x", "stages..x", ""}) {
    // Without this, a message left by the previous path would satisfy the last check even if this
    // refusal gave none.
    error.clear();
    EXPECT_FALSE(SetGameDataValue(doc, bad, 1, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(GameData, ReadNamesTheFileThatIsNotJson) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "eh_scenes_bad_assets";
  // Clears what an interrupted run may have left, since a stray file would be read along with the
  // two written here.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before
  // ReadGameData opens the file. This one is valid JSON, which leaves stages.json as the file to
  // be named.
  std::ofstream(dir / "economy.json") << "{\"priceIncreaseFactor\": 1.8}";
  std::ofstream(dir / "stages.json") << "{\"stages\": [1, 2,";
  json doc;
  std::string error;
  EXPECT_FALSE(ReadGameData(dir.string(), &doc, &error));
  EXPECT_EQ(error.rfind("assets/stages.json: not valid JSON", 0), 0u) << error;
  // This directory isn't created, and a missing directory must also count as a failed read.
  EXPECT_FALSE(ReadGameData((dir / "missing").string(), &doc, &error));
  fs::remove_all(dir);
}

TEST(GameData, ReadQuotesTheParsersMessage) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "eh_scenes_parse_messages";
  struct Case {
    const char* text;
    const char* message;  // empty: the file reads
  };
  // Columns count from 1. The first text is 17 characters long, so its end is reported at column
  // 18; in the second, the stray x is the tenth character.
  const Case cases[] = {
      {"{\"stages\": [1, 2,",
       "assets/stages.json: not valid JSON ([json.exception.parse_error.101] parse error at line 1, column 18: "
       "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal)"},
      {"{\"a\": 1} x",
       "assets/stages.json: not valid JSON ([json.exception.parse_error.101] parse error at line 1, column 10: "
       "syntax error while parsing value - invalid literal; last read: '1} x'; expected end of input)"},
      {"// note\n{\"a\": /* x */ 1,\n \"b\": [1 2]}",
       "assets/stages.json: not valid JSON ([json.exception.parse_error.101] parse error at line 3, column 10: "
       "syntax error while parsing array - unexpected number literal; expected ']')"},
      {"// note\n{\"a\": /* x */ [1, 2]}", ""},
  };
  for (const Case& c : cases) {
    // Emptied for each text, so the document holds just this one file.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "stages.json") << c.text;
    json doc;
    std::string error;
    // An empty expected message means that the read must succeed. The last text has none of the
    // game's fields and still reads, because reading stops at the syntax and leaves the fields to
    // CheckGameData.
    EXPECT_EQ(ReadGameData(dir.string(), &doc, &error), *c.message == 0) << c.text;
    // Also covers success, where the error must still be the empty string it started as.
    EXPECT_EQ(error, c.message);
    if (*c.message == 0) EXPECT_EQ(doc["stages"]["a"], json({1, 2}));
  }
  fs::remove_all(dir);
}

// The web page's data travel packed: the same document, the same verdict.
TEST(GameData, PackedDocumentChecksAsTheJsonOne) {
  const json doc = Assets();
  // The route is JSON to DataValue to bytes and back. The unpacked value is compared with the one
  // packed, then the JSON and the bytes are each checked into a GameData of their own.
  const DataValue value = ToDataValue(doc);
  const std::vector<uint8_t> packed = PackDataValue(value);
  DataValue back;
  std::string error;
  ASSERT_TRUE(UnpackDataValue(packed.data(), packed.size(), &back, &error)) << error;
  EXPECT_TRUE(back == value);
  GameData fromJson, fromPacked;
  ASSERT_TRUE(CheckGameData(doc, &fromJson, &error)) << error;
  ASSERT_TRUE(CheckPackedGameData(packed.data(), packed.size(), &fromPacked, &error)) << error;
  // A sample rather than a full comparison: an integer, a colour and the length of a nested list,
  // taken from three files.
  EXPECT_EQ(fromPacked.economy.upgrades[2].maxLevel, fromJson.economy.upgrades[2].maxLevel);
  EXPECT_EQ(fromPacked.hud.palette.dim, fromJson.hud.palette.dim);
  EXPECT_EQ(fromPacked.obstacles.obstacles.back().parts.size(), fromJson.obstacles.obstacles.back().parts.size());

  json broken = doc;
  broken["alien"]["speed"] = 1;
  const std::vector<uint8_t> brokenPacked = PackDataValue(ToDataValue(broken));
  // The packed route must find the same unknown field, with the same text, as the JSON row above.
  EXPECT_FALSE(CheckPackedGameData(brokenPacked.data(), brokenPacked.size(), nullptr, &error));
  EXPECT_EQ(error, "assets/alien.json: speed: unknown field");
}

TEST(GameData, DamagedPackedDataIsRefused) {
  // A small document that mixes kinds of value: a list, an empty object, a negative and a larger
  // unsigned integer, a fraction and a string. The key b is set before a, so that the check on the
  // first key below can tell sorted order from insertion order.
  DataValue small = DataValue::Object();
  small.Set("b", DataValue::Array({DataValue::Bool(true), DataValue(), DataValue::Int(-300), DataValue::Uint(1u << 20),
                                   DataValue::Float(0.25), DataValue::String("text")}));
  small.Set("a", DataValue::Object());
  const std::vector<uint8_t> packed = PackDataValue(small);
  DataValue out;
  std::string error;
  ASSERT_TRUE(UnpackDataValue(packed.data(), packed.size(), &out, &error)) << error;
  EXPECT_TRUE(out == small);
  EXPECT_EQ(out.begin().key(), "a");
  EXPECT_EQ(out["b"][2].get<int64_t>(), -300);
  // Tries each shorter length, from no bytes at all to one byte too few. The buffer itself stays
  // whole, so the reader has to go by the size it is given.
  for (size_t n = 0; n < packed.size(); ++n) {
    EXPECT_FALSE(UnpackDataValue(packed.data(), n, &out, &error)) << n;
    // Which message applies depends on where the cut falls: inside a value, or after a count that
    // promises more than the remaining bytes can hold.
    EXPECT_TRUE(error.rfind("cut off at byte ", 0) == 0 || error.rfind("a count past the end at byte ", 0) == 0)
        << n << ": " << error;
  }
  std::vector<uint8_t> longer = packed;
  // A complete value followed by one extra byte. The position reported is that of the first byte
  // left over, which equals the original size.
  longer.push_back(0);
  EXPECT_FALSE(UnpackDataValue(longer.data(), longer.size(), &out, &error));
  EXPECT_EQ(error, "bytes left over at byte " + std::to_string(packed.size()));
  const uint8_t badTag[] = {99};
  EXPECT_FALSE(UnpackDataValue(badTag, 1, &out, &error));
  EXPECT_EQ(error, "unknown tag 99 at byte 0");
  // The bytes end right after the count, with no entries behind it. The position reported, 6, is
  // the length of the array, so the count is read in full before it is refused.
  const uint8_t hugeList[] = {6, 0xff, 0xff, 0xff, 0xff, 0x0f};
  EXPECT_FALSE(UnpackDataValue(hugeList, sizeof hugeList, &out, &error));
  EXPECT_EQ(error, "a count past the end at byte 6");
  // The value has been in place since the first unpacking, and the refused calls were given the
  // same output. An unpacker that filled it while reading would leave a partial value here, so it
  // may be written only once the bytes have proved good.
  EXPECT_TRUE(out == small);  // untouched by the refusals
}

}  // namespace
}  // namespace eh
