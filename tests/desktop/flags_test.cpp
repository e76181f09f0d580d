/*
 * Checks how command-line arguments become a Flags value and where the data folder lies. Parse
 * puts a program name before the arguments and passes them on as main would get them. Good input
 * is compared field by field and missing flags by their defaults, while bad input must give false
 * and a reason on a single line. The folder function takes the environment's values as arguments,
 * so no test has to change the real environment.
 */
#include "backends/desktop/flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eh::desktop {
namespace {

// Takes the vector by value, since it inserts the program name at the front. ParseFlags passes
// over that entry: an empty list still parses.
bool Parse(std::vector<const char*> args, Flags* out, std::string* error) {
  args.insert(args.begin(), "horizon");
  return ParseFlags(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(DesktopFlags, ReadsEveryFlag) {
  Flags f;
  std::string error;
  // The seed is 2^64 - 1, the largest that fits; one more is refused in the bad list below.
  ASSERT_TRUE(Parse({"--window", "720x1280", "--data-dir", "/tmp/x", "--seed", "18446744073709551615",
                     "--scenario", "a.scn", "--screenshot", "s.png", "--after", "2.5", "--stats", "--quality",
                     "low"},
                    &f, &error))
      << error;
  EXPECT_EQ(f.windowWidth, 720);
  EXPECT_EQ(f.windowHeight, 1280);
  EXPECT_EQ(f.dataDir, "/tmp/x");
  EXPECT_TRUE(f.hasSeed);
  EXPECT_EQ(f.seed, 18446744073709551615ull);
  EXPECT_EQ(f.scenarioPath, "a.scn");
  EXPECT_EQ(f.screenshotPath, "s.png");
  EXPECT_DOUBLE_EQ(f.afterSeconds, 2.5);
  EXPECT_TRUE(f.stats);
  EXPECT_EQ(f.quality, "low");
}

TEST(DesktopFlags, DefaultsArePortrait540x960) {
  Flags f;
  std::string error;
  ASSERT_TRUE(Parse({}, &f, &error));
  EXPECT_EQ(f.windowWidth, 540);
  EXPECT_EQ(f.windowHeight, 960);
  EXPECT_FALSE(f.hasSeed);
  // A negative time means that --after was not given, which is why the flag itself refuses -1.
  EXPECT_LT(f.afterSeconds, 0);
}

TEST(DesktopFlags, RejectsBadInputWithOneLineReason) {
  const std::vector<std::vector<const char*>> bad = {
      {"--window"},                           // missing value
      {"--window", "540"},                    // no x
      {"--window", "540x"},                   // no height
      {"--window", "10x960"},                 // too small
      {"--window", "54ax960"},                // not a number
      {"--seed", "-1"},                       // negative
      {"--seed", "18446744073709551616"},     // overflows 64 bits
      {"--after", "2", "--window", "540x960"},  // --after without --screenshot
      {"--screenshot", "a.png", "--after", "soon"},
      {"--screenshot", "a.png", "--after", "-1"},
      {"--quality", "medium"},
      {"--window", "540x960", "--fullscreen"},
      {"--fly"},
  };
  for (const auto& args : bad) {
    // New for each row, so an error text left by an earlier row cannot satisfy the check.
    Flags f;
    std::string error;
    EXPECT_FALSE(Parse(args, &f, &error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(DesktopFlags, DataFolderFollowsXdgThenHome) {
  EXPECT_EQ(DefaultDataDir("/data", "/home/a"), "/data/event-horizon");
  EXPECT_EQ(DefaultDataDir(nullptr, "/home/a"), "/home/a/.local/share/event-horizon");
  // A relative XDG_DATA_HOME is invalid and ignored.
  EXPECT_EQ(DefaultDataDir("rel", "/home/a"), "/home/a/.local/share/event-horizon");
  // With no usable folder the result is empty and not a path relative to the working folder.
  EXPECT_EQ(DefaultDataDir("", ""), "");
}

}  // namespace
}  // namespace eh::desktop
