// Scenario text, durations, command-line options and dump paths.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/json_path.h"
#include "sim/options.h"
#include "sim/scenario.h"

namespace eh::sim {
namespace {

// A bare number counts as seconds, and units add up from the largest down, each at most once:
// 1h30m is 3600 + 1800 = 5400, while 30m1h and 1h1h fail. The sign column tells the parser whether
// a leading + or - is allowed. It permits a sign without demanding one, so "8" passes with it set,
// but "+" alone does not. Overflow, nan and a trailing blank are refused.
TEST(DurationTest, ParsesPlainSecondsAndUnits) {
  struct Case {
    const char* text;
    bool sign;
    bool ok;
    double seconds;
  } cases[] = {
      {"90", false, true, 90},       {"1.5", false, true, 1.5},   {"2.5s", false, true, 2.5},
      {"90m", false, true, 5400},    {"8h", false, true, 28800},  {"1h30m", false, true, 5400},
      {"1d2h", false, true, 93600},  {"+8h", true, true, 28800},  {"-90m", true, true, -5400},
      {"+8h", false, false, 0},      {"-5", false, false, 0},     {"", false, false, 0},
      {"h", false, false, 0},        {"8", true, true, 8},        {"30m1h", false, false, 0},
      {"1h1h", false, false, 0},     {"8x", false, false, 0},     {"1e999", false, false, 0},
      {"nan", false, false, 0},      {"+", true, false, 0},       {"5m ", false, false, 0},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a parse that reports success without writing its result fails the
    // comparison below. For refused texts only the return value is checked.
    double s = -1;
    EXPECT_EQ(ParseDuration(c.text, &s, c.sign), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(s, c.seconds) << c.text;
    }
  }
}

TEST(ScenarioTest, ParsesEveryCommandWithCommentsAndQuotes) {
  const char* text =
      "# a first start\n"
      "frames 10   # ten frames\n"
      "\n"
      "wait 1.5\n"
      "down 10 20\nmove 30 40\nup\ntap 5 6\n"
      "swipe 1 2 3 4 0.25\n"
      "tap-world -10 25.5\nhold-world 0 0 2s\n"
      "press buy.0\nkey t\npause\nresume\nquit\nstart\n"
      "clock \"2025/06/01 08:30\"\nclock +8h\nclock -1d\n"
      "money -250\n"
      "store set playerCoins string \"12 # not a comment\"\n"
      "store set tutorialPhase int -3\nstore remove LastPlayedDate\n"
      "dump\n"
      "expect tutorial.text == \"Tap # and swipe\"  # trailing comment\n"
      "expect levels >= 3\n"
      "expect scene == Main\n"
      "expect log contains \"buy power up 0\"\n"
      "bot greedy 10m\n";
  std::vector<Command> cs;
  ParseError e;
  ASSERT_TRUE(ParseScenario(text, &cs, &e)) << e.line << ": " << e.message;
  // This must stop the test on a mismatch, because the checks below index the vector directly, up
  // to entry 27.
  ASSERT_EQ(cs.size(), 28u);
  EXPECT_EQ(cs[0].kind, CommandKind::Frames);
  EXPECT_EQ(cs[0].integer, 10);
  EXPECT_EQ(cs[0].line, 2);
  EXPECT_EQ(cs[1].kind, CommandKind::Wait);
  EXPECT_DOUBLE_EQ(cs[1].num[0], 1.5);
  EXPECT_EQ(cs[6].kind, CommandKind::Swipe);
  // The fifth argument of swipe lands in num[4], after the four numbers before it.
  EXPECT_DOUBLE_EQ(cs[6].num[4], 0.25);
  EXPECT_EQ(cs[7].kind, CommandKind::TapWorld);
  EXPECT_DOUBLE_EQ(cs[7].num[0], -10);
  // The third argument of hold-world is read as a duration, so "2s" is stored as 2.
  EXPECT_DOUBLE_EQ(cs[8].num[2], 2);
  EXPECT_EQ(cs[9].text, "buy.0");
  EXPECT_EQ(cs[15].kind, CommandKind::ClockSet);
  EXPECT_EQ(cs[15].dateTime, (LocalDateTime{2025, 6, 1, 8, 30, 0}));
  EXPECT_EQ(cs[16].kind, CommandKind::ClockShift);
  // Clock shifts are kept in seconds with their sign: +8h is 8 * 3600 = 28800 and -1d is -86400. A
  // date in quotes gives ClockSet instead.
  EXPECT_DOUBLE_EQ(cs[16].num[0], 28800);
  EXPECT_DOUBLE_EQ(cs[17].num[0], -86400);
  EXPECT_EQ(cs[18].integer, -250);
  EXPECT_EQ(cs[19].kind, CommandKind::StoreSetString);
  // Quotes protect the # sign. Outside them it starts a comment, as after "frames 10".
  EXPECT_EQ(cs[19].value, "12 # not a comment");
  EXPECT_EQ(cs[20].kind, CommandKind::StoreSetInt);
  EXPECT_EQ(cs[20].integer, -3);
  EXPECT_EQ(cs[21].kind, CommandKind::StoreRemove);
  EXPECT_EQ(cs[23].value, "Tap # and swipe");
  EXPECT_EQ(cs[24].op, ExpectOp::Ge);
  // The value is a JSON number here, not the text "3", so that >= can compare it with a numeric
  // state.
  EXPECT_EQ(cs[24].value, 3);
  EXPECT_EQ(cs[25].value, "Main");  // a bare word is a string
  EXPECT_EQ(cs[26].op, ExpectOp::Contains);
  EXPECT_EQ(cs[27].kind, CommandKind::Bot);
  EXPECT_DOUBLE_EQ(cs[27].num[0], 600);
}

TEST(ScenarioTest, ReportsTheFirstBadLineWithItsNumber) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"frames 1\njump 3\n", 2, "unknown command 'jump'"},
      {"frames\n", 1, "frames N"},
      {"frames -1\n", 1, "bad frame count"},
      {"frames 1.5\n", 1, "bad frame count"},
      {"# c\n\ntap 1\n", 3, "tap X Y"},
      {"tap x 1\n", 1, "bad x"},
      {"wait soon\n", 1, "bad duration"},
      {"wait -1\n", 1, "bad duration"},
      {"clock \"2025/02/30 10:00\"\n", 1, "bad clock"},
      {"clock 8h\n", 1, "bad clock"},
      {"clock +8y\n", 1, "bad duration"},
      {"store set k float 1\n", 1, "int or string"},
      {"store set k int 3000000000\n", 1, "32-bit"},
      {"store drop k\n", 1, "store set"},
      {"expect money\n", 1, "expect PATH OP VALUE"},
      {"expect money ~= 3\n", 1, "unknown operator"},
      {"press \"buy.0\n", 1, "missing closing quote"},
      {"bot lazy 1m\n", 1, "unknown bot"},
      {"money lots\n", 1, "bad amount"},
      {"quit now\n", 1, "expected: quit"},
  };
  for (const Case& c : cases) {
    std::vector<Command> cs;
    ParseError e;
    EXPECT_FALSE(ParseScenario(c.text, &cs, &e)) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    // Only a fragment of the message is compared, so its wording may grow around that fragment
    // without breaking the test.
    EXPECT_NE(e.message.find(c.message), std::string::npos) << c.text << " -> " << e.message;
  }
}

// The value runs to the end of the line, spaces included, and is stored as JSON if it parses as
// such. "[1, 2, 3]" therefore becomes an array, while "1,5 k" is not valid JSON and stays a
// string.
TEST(ScenarioTest, ExpectValueIsTheRestOfTheLine) {
  std::vector<Command> cs;
  ParseError e;
  ASSERT_TRUE(ParseScenario("expect levels == [1, 2, 3]\nexpect texts.money == 1,5 k\n"
                            "expect store !contains playerCoins\ntap-world obstacles.0\n",
                            &cs, &e));
  EXPECT_EQ(cs[0].value, Json::parse("[1,2,3]"));
  EXPECT_EQ(cs[1].value, "1,5 k");
  EXPECT_EQ(cs[2].op, ExpectOp::NotContains);
  // tap-world accepts either two coordinates or one object path. Both give the same kind, and the
  // path form fills text instead of the numbers.
  EXPECT_EQ(cs[3].kind, CommandKind::TapWorld);
  EXPECT_EQ(cs[3].text, "obstacles.0");
}

// Values may follow a flag as the next argument or after an equals sign, as in --seed=7. The lone
// "-" at the end is taken as the scenario path, not as a flag.
TEST(OptionsTest, AcceptsTheDocumentedFlags) {
  const char* argv[] = {"horizon-sim", "--store", "/tmp/x.prefs", "--seed=7", "--clock", "2024/12/31 23:59",
                        "--memory-mb", "1024", "--separator", ",", "--version", "2.1",
                        "--fps", "30", "--set", "economy.upgrades.0.maxLevel=3",
                        "--set", "a.b={\"c\": [1]}", "--bot", "greedy", "--for", "1h",
                        "--report", "r.csv", "-"};
  SimOptions o;
  std::string err;
  ASSERT_TRUE(ParseOptions(static_cast<int>(std::size(argv)), argv, &o, &err)) << err;
  EXPECT_EQ(o.storePath, "/tmp/x.prefs");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.clock, (LocalDateTime{2024, 12, 31, 23, 59, 0}));
  EXPECT_EQ(o.memoryMB, 1024);
  EXPECT_EQ(o.separator, ",");
  EXPECT_EQ(o.version, "2.1");
  EXPECT_EQ(o.fps, 30);
  ASSERT_EQ(o.sets.size(), 2u);
  EXPECT_EQ(o.sets[0].first, "economy.upgrades.0.maxLevel");
  // The part after the equals sign is parsed as JSON, so this is the number 3 and not a string.
  // Repeated --set flags are kept in the order given.
  EXPECT_EQ(o.sets[0].second, 3);
  EXPECT_EQ(o.sets[1].second, nlohmann::json::parse("{\"c\": [1]}"));
  EXPECT_EQ(o.bot, "greedy");
  EXPECT_DOUBLE_EQ(o.botSeconds, 3600);
  EXPECT_EQ(o.reportPath, "r.csv");
  EXPECT_EQ(o.scenarioPath, "-");
}

// --bot and --for are only valid together, so either one alone is refused with a reason naming the
// other. Limits are checked as well as syntax: --fps 2 is a proper number but too low.
TEST(OptionsTest, RejectsBadFlagsWithAReason) {
  struct Case {
    std::vector<const char*> args;
    const char* reason;
  } cases[] = {
      {{"--seed", "x", "s.scn"}, "--seed"},
      {{"--seed", "-1", "s.scn"}, "--seed"},
      {{"--fps", "0", "s.scn"}, "--fps"},
      {{"--fps", "2", "s.scn"}, "--fps"},
      {{"--clock", "2025-01-01 10:00", "s.scn"}, "--clock"},
      {{"--separator", ",,", "s.scn"}, "--separator"},
      {{"--set", "economy", "s.scn"}, "PATH=JSON"},
      {{"--set", "a=not json", "s.scn"}, "not JSON"},
      {{"--bot", "lazy", "--for", "1m"}, "--bot"},
      {{"--bot", "idle"}, "--for"},
      {{"--for", "1m", "s.scn"}, "--bot"},
      {{"--for"}, "needs a value"},
      {{"--colour", "red", "s.scn"}, "unknown option"},
      {{"a.scn", "b.scn"}, "more than one"},
      {{}, "no scenario"},
  };
  for (const Case& c : cases) {
    // The first element stands for the program name and is not parsed as an option, so the empty
    // case really tests a call without arguments.
    std::vector<const char*> argv{"horizon-sim"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SimOptions o;
    std::string err;
    EXPECT_FALSE(ParseOptions(static_cast<int>(argv.size()), argv.data(), &o, &err)) << c.reason;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    // The reason has to fit on a single line.
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
  }
}

// Negative indexes count from the end, so levels.-1 is 3 and levels.-4 lies before the start.
// String length is in UTF-8 bytes: "héllo" gives 6 because é takes two.
TEST(JsonPathTest, ResolvesDottedKeysIndexesAndLengths) {
  const Json d = Json::parse(R"({
    "money": 42, "levels": [1, 2, 3],
    "buttons": {"buy.0": {"interactable": true}, "buy": {"x": 1}},
    "store": {"playerCoins": "12"}, "log": ["a", "b"], "text": "héllo", "none": null})");
  struct Case {
    const char* path;
    Json expected;
  } cases[] = {
      {"money", 42},
      {"levels.0", 1},
      {"levels.-1", 3},
      {"levels.length", 3},
      {"buttons.buy.0.interactable", true},  // the longer key wins over "buy"
      {"buttons.buy.x", 1},
      {"buttons.length", 2},
      {"store.playerCoins", "12"},
      {"log.1", "b"},
      {"text.length", 6},
      {"none", nullptr},
  };
  for (const Case& c : cases) {
    Json out;
    std::string err;
    // A fresh Json is already null, so for "none" it is this return value that tells a null that
    // was found from a key that was not.
    ASSERT_TRUE(ResolvePath(d, c.path, &out, &err)) << c.path << ": " << err;
    EXPECT_EQ(out, c.expected) << c.path;
  }
  // These paths fail for different reasons, among them an empty path, an unknown key, an index out
  // of range and a step into a number, a null or a string. A string has a length but no elements
  // to index.
  const char* bad[] = {"", "cash", "levels.3", "levels.-4", "levels.x", "money.x", "none.x",
                       "buttons.buy.1", "store.playerCoins.0"};
  for (const char* p : bad) {
    Json out;
    std::string err;
    EXPECT_FALSE(ResolvePath(d, p, &out, &err)) << p;
    EXPECT_FALSE(err.empty()) << p;
  }
}

// Numbers compare by value across integer and floating types, and beyond 32 bits. Contains depends
// on the container: a substring for strings, a whole element for arrays, a key for objects. Null
// equals null but not 0.
TEST(JsonPathTest, ComparesNumbersStringsAndCollections) {
  struct Case {
    Json actual;
    ExpectOp op;
    Json expected;
    bool holds;
  } cases[] = {
      {1, ExpectOp::Eq, 1.0, true},
      {Json(int64_t{9000000000}), ExpectOp::Gt, Json(int64_t{8999999999}), true},
      {2, ExpectOp::Lt, 2.5, true},
      {3, ExpectOp::Le, 3, true},
      {3, ExpectOp::Ge, 4, false},
      {"abc", ExpectOp::Lt, "abd", true},
      {"Main", ExpectOp::Ne, "First", true},
      {"buy power up 0", ExpectOp::Contains, "power", true},
      {Json::array({"x", "buy power up 0"}), ExpectOp::Contains, "buy power up 0", true},
      {Json::array({"buy power up 0"}), ExpectOp::Contains, "power", false},  // whole elements
      {Json::array({1, 2}), ExpectOp::Contains, 2, true},
      {Json::object({{"k", 1}}), ExpectOp::Contains, "k", true},
      {Json::object({{"k", 1}}), ExpectOp::NotContains, "playerCoins", true},
      {Json::array({"a"}), ExpectOp::NotContains, "a", false},
      {nullptr, ExpectOp::Eq, nullptr, true},
      {nullptr, ExpectOp::Eq, 0, false},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(CompareValues(c.actual, c.op, c.expected, &err), c.holds)
        << c.actual.dump() << " " << OpName(c.op) << " " << c.expected.dump();
    // A comparison that is valid but does not hold returns false and leaves err empty. Callers can
    // thus tell it from one that makes no sense.
    EXPECT_TRUE(err.empty()) << err;
  }
  std::string err;
  // A string and a number have no order, so this returns false and gives a reason, even though the
  // text looks numeric.
  EXPECT_FALSE(CompareValues("3", ExpectOp::Lt, 4, &err));
  EXPECT_NE(err.find("cannot order"), std::string::npos);
  EXPECT_FALSE(CompareValues(5, ExpectOp::Contains, 5, &err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace eh::sim
