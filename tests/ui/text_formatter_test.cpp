/*
 * Checks how amounts of money are shortened to K and M, first through TextFormatter::PrettyPrint
 * with a separator handed in, then through three components that write amounts into a Text. The
 * table covers the point and the comma; a second test covers an apostrophe, for which the result
 * is cut differently. The last test builds a small scene for each separator and calls the
 * components directly, so the separator has to come from the platform's device.
 */
#include "ui/text_formatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "backends/headless/headless.h"
#include "blackhole/player_controller.h"
#include "platform/ui.h"
#include "state/offline_reward_screen.h"
#include "ui/points_earned_text.h"

namespace eh {
namespace {

struct Case {
  int64_t value;
  const char* point;  // with "." as separator
  const char* comma;  // with "," as separator
};

// K starts at 1000, but M needs more than 1000000, so 1000000 itself is still "1000K". Decimals
// are cut, not rounded: 1999 is 1.999 thousand and shows "1.99K". An exact 1000 gets no decimals
// while 1001 keeps the cut zeros as "1.00K", and from three whole digits on the fraction goes.
// Negative values are printed in full, down to the int64_t minimum.
const Case kCases[] = {
    {0, "0", "0"},
    {999, "999", "999"},
    {1000, "1K", "1K"},
    {1001, "1.00K", "1,00K"},
    {1010, "1.01K", "1,01K"},
    {1500, "1.5K", "1,5K"},
    {1234, "1.23K", "1,23K"},
    {1999, "1.99K", "1,99K"},
    {9999, "9.99K", "9,99K"},
    {10500, "10.5K", "10,5K"},
    {99999, "99.99K", "99,99K"},
    {100000, "100K", "100K"},
    {123456, "123K", "123K"},
    {999999, "999K", "999K"},
    {1000000, "1000K", "1000K"},
    {1000001, "1.00M", "1,00M"},
    {1990000, "1.99M", "1,99M"},
    {2500000, "2.5M", "2,5M"},
    {12345678, "12.34M", "12,34M"},
    {99999999, "99.99M", "99,99M"},
    {100000000, "100M", "100M"},
    {100000001, "100M", "100M"},
    {123456789, "123M", "123M"},
    {5000000000, "5000M", "5000M"},
    {-1, "-1", "-1"},
    {-1500, "-1500", "-1500"},
    {-5000, "-5000", "-5000"},
    {std::numeric_limits<int64_t>::max(), "9223372036854M", "9223372036854M"},
    {std::numeric_limits<int64_t>::min(), "-9223372036854775808", "-9223372036854775808"},
};

TEST(TextFormatterTest, FormatsTheTableWithPointAndComma) {
  for (const Case& c : kCases) {
    EXPECT_EQ(TextFormatter::PrettyPrint(c.value, "."), c.point) << c.value;
    EXPECT_EQ(TextFormatter::PrettyPrint(c.value, ","), c.comma) << c.value;
  }
}

// The cut to two decimals does not happen with an apostrophe: 1234 / 1000 is 1.234, "1.23K" with a
// point but "1'234K" here. Three whole digits still drop the fraction.
TEST(TextFormatterTest, OtherSeparatorLeavesTheQuotientUncut) {
  EXPECT_EQ(TextFormatter::PrettyPrint(1234, "'"), "1'234K");
  EXPECT_EQ(TextFormatter::PrettyPrint(1500, "'"), "1'5K");
  EXPECT_EQ(TextFormatter::PrettyPrint(12345678, "'"), "12'345678M");
  EXPECT_EQ(TextFormatter::PrettyPrint(1000001, "'"), "1'000001M");
  EXPECT_EQ(TextFormatter::PrettyPrint(1000, "'"), "1K");
  EXPECT_EQ(TextFormatter::PrettyPrint(123456, "'"), "123K");
}

// Every amount on screen takes the separator from the device it runs on, with
// no other component having to be created first.
TEST(TextFormatterTest, AmountsOnScreenUseTheDeviceSeparator) {
  for (const char* separator : {",", "."}) {
    SCOPED_TRACE(separator);
    HeadlessPlatform p;
    p.device().decimalSeparator = separator;
    Ref<PlayerController> player;
    Ref<PointsEarnedText> reward;
    Ref<OfflineRewardScreen> offline;
    p.engine().RegisterScene("t", [&](Scene& s) {
      Object* o = s.CreateObject("Texts");
      player = o->AddComponent<PlayerController>();
      player->playerPointsText = o->AddComponent<Text>();
      reward = s.CreateObject("Reward")->AddComponent<PointsEarnedText>();
      reward->text = reward->object().AddComponent<Text>();
      offline = s.CreateObject("Offline")->AddComponent<OfflineRewardScreen>();
      offline->text = offline->object().AddComponent<Text>();
      // The marker gives way to the amount and the rest stays, so 1500 with a comma reads "1,5K$".
      offline->text->text = "<REWARD>$";
    });
    p.engine().LoadScene("t");
    const std::string expected = std::string("1") + separator + "5K";
    player->UpdatePlayerPoints(1500);
    EXPECT_EQ(player->playerPointsText->text, expected);
    reward->ShowText(1500);
    EXPECT_EQ(reward->text->text, "+" + expected + "$");
    offline->ShowOfflineReward(1500);
    EXPECT_EQ(offline->text->text, expected + "$");
  }
}

}  // namespace
}  // namespace eh
