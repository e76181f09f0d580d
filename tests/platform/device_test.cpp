#include "platform/device.h"

#include <gtest/gtest.h>

#include <string>

namespace eh {
namespace {

constexpr const char* kSaved = "yyyy/MM/dd HH:mm";
constexpr const char* kLong = "dd.MM.yyyy HH:mm:ss";

TEST(DateTimeTest, FormatsWithPatterns) {
  const LocalDateTime t{2024, 3, 7, 18, 5, 9};
  EXPECT_EQ(FormatDateTime(t, kSaved), "2024/03/07 18:05");
  EXPECT_EQ(FormatDateTime(t, kLong), "07.03.2024 18:05:09");
  EXPECT_EQ(FormatDateTime(LocalDateTime{987, 12, 31, 0, 0, 0}, "yyyy-MM-dd"), "0987-12-31");
  EXPECT_EQ(FormatDateTime(t, "[HH] y M d"), "[18] y M d");  // lone letters are literal
}

TEST(DateTimeTest, ParsesExactlyOrNotAtAll) {
  struct Case {
    const char* text;
    const char* pattern;
    bool ok;
    LocalDateTime want;
  };
  const Case cases[] = {
      {"2024/03/07 18:05", kSaved, true, {2024, 3, 7, 18, 5, 0}},
      {"2024/02/29 00:00", kSaved, true, {2024, 2, 29, 0, 0, 0}},  // leap day
      {"2000/02/29 23:59", kSaved, true, {2000, 2, 29, 23, 59, 0}},
      {"1900/02/29 12:00", kSaved, false, {}},  // century, not a leap year
      {"2023/02/29 12:00", kSaved, false, {}},
      {"2024/04/31 12:00", kSaved, false, {}},
      {"2024/13/01 12:00", kSaved, false, {}},
      {"2024/00/10 12:00", kSaved, false, {}},
      {"2024/01/00 12:00", kSaved, false, {}},
      {"2024/01/01 24:00", kSaved, false, {}},
      {"2024/01/01 23:60", kSaved, false, {}},
      {"2024/3/07 18:05", kSaved, false, {}},    // one-digit month
      {"2024/03/7 18:05", kSaved, false, {}},    // one-digit day
      {"2024/03/07 8:05", kSaved, false, {}},    // one-digit hour
      {"24/03/07 18:05", kSaved, false, {}},     // short year
      {"0000/03/07 18:05", kSaved, false, {}},   // there is no year 0
      {"0001/01/01 00:00", kSaved, true, {1, 1, 1, 0, 0, 0}},
      {"9999/12/31 23:59", kSaved, true, {9999, 12, 31, 23, 59, 0}},
      {"2024/03/07 18:05 ", kSaved, false, {}},  // extra character
      {"2024/03/07 18:05:00", kSaved, false, {}},
      {" 2024/03/07 18:05", kSaved, false, {}},
      {"2024-03-07 18:05", kSaved, false, {}},  // wrong literal
      {"2024/03/07 18:0", kSaved, false, {}},   // cut short
      {"2024/03/+7 18:05", kSaved, false, {}},
      {"", kSaved, false, {}},
      {"today", kSaved, false, {}},
      {"07.03.2024 18:05:09", kLong, true, {2024, 3, 7, 18, 5, 9}},
      {"07.03.2024 18:05:60", kLong, false, {}},
      {"07.03.2024 18:05", kLong, false, {}},
      {"18:05", "HH:mm", true, {0, 0, 0, 18, 5, 0}},  // absent fields read as 0
      {"29/02", "dd/MM", true, {0, 2, 29, 0, 0, 0}},  // no year: 29 February may exist
      {"30/02", "dd/MM", false, {}},
  };
  for (const Case& c : cases) {
    LocalDateTime got{1, 1, 1, 1, 1, 1};
    const LocalDateTime untouched = got;
    EXPECT_EQ(ParseDateTimeExact(c.text, c.pattern, &got), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(got, c.want) << c.text;
      EXPECT_EQ(FormatDateTime(got, c.pattern), c.text);
    } else {
      EXPECT_EQ(got, untouched) << c.text;
    }
  }
}

TEST(DateTimeTest, CalendarArithmetic) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
  EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);
  EXPECT_EQ(ToUnixSeconds({2024, 3, 7, 18, 5, 0}), 1709834700);
  // Every day over four centuries maps back to itself, one day apart.
  int64_t previous = DaysFromCivil(1799, 12, 31);
  for (int y = 1800; y < 2200; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= DaysInMonth(y, m); ++d) {
        const int64_t days = DaysFromCivil(y, m, d);
        ASSERT_EQ(days, previous + 1) << y << "-" << m << "-" << d;
        previous = days;
        const LocalDateTime back = FromUnixSeconds(days * 86400 + 3661);
        ASSERT_EQ(back, (LocalDateTime{y, m, d, 1, 1, 1}));
      }
    }
  }
  EXPECT_EQ(AddSeconds({2023, 12, 31, 23, 59, 30}, 45), (LocalDateTime{2024, 1, 1, 0, 0, 15}));
  EXPECT_EQ(AddSeconds({2024, 3, 1, 0, 0, 0}, -1), (LocalDateTime{2024, 2, 29, 23, 59, 59}));
  EXPECT_EQ(AddSeconds({1970, 1, 1, 0, 0, 0}, -1), (LocalDateTime{1969, 12, 31, 23, 59, 59}));
}

TEST(ManualClockTest, SetAndAdvanceWithFractions) {
  ManualClock clock({2024, 3, 7, 18, 5, 0});
  EXPECT_EQ(clock.Now(), (LocalDateTime{2024, 3, 7, 18, 5, 0}));
  for (int i = 0; i < 59; ++i) clock.AdvanceSeconds(1.0 / 60.0);
  EXPECT_EQ(clock.Now().second, 0);  // 59/60 s is not yet a second
  clock.AdvanceSeconds(1.0 / 60.0 + 1e-9);
  EXPECT_EQ(clock.Now().second, 1);
  clock.AdvanceSeconds(3600.0 * 6);
  EXPECT_EQ(clock.Now(), (LocalDateTime{2024, 3, 8, 0, 5, 1}));
  clock.AdvanceSeconds(-0.5);
  EXPECT_EQ(clock.Now(), (LocalDateTime{2024, 3, 8, 0, 5, 0}));
  clock.AdvanceSeconds(0.5);
  EXPECT_EQ(clock.Now(), (LocalDateTime{2024, 3, 8, 0, 5, 1}));
  clock.AdvanceSeconds(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(clock.Now(), (LocalDateTime{2024, 3, 8, 0, 5, 1}));
  clock.Set({2030, 1, 1, 0, 0, 0});
  clock.AdvanceSeconds(0.75);
  EXPECT_EQ(clock.Now(), (LocalDateTime{2030, 1, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace eh
