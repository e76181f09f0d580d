/*
 * Converts calendar dates to and from a count of seconds since 1970, and formats and parses them
 * by pattern. Date arithmetic and the manual clock work on the count and turn it back into fields
 * at the end, so carries across days, months and years need no code of their own. Formatting and
 * parsing split patterns with the same tokenizer, so they agree on what is a field and what is
 * literal.
 */
#include "platform/device.h"

#include <cmath>

#include "platform/math.h"

namespace eh {

namespace {

// Integer division in C++ truncates towards zero, which would put times before 1970 on the wrong
// day. Second -1 must give day -1, leaving second 86399 of that day; plain division would give day
// 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The order matters: ParseDateTimeExact uses these values as indices into its six seen flags and
// reads the first three as year, month and day. Literal stays last, outside that array.
enum class Field { Year, Month, Day, Hour, Minute, Second, Literal };

struct Token {
  Field field;
  int width;  // digits for fields, 1 for a literal
};

// Next token of a pattern at `i`.
Token NextToken(std::string_view pattern, std::size_t i) {
  const std::string_view rest = pattern.substr(i);
  auto starts = [&rest](std::string_view s) { return rest.substr(0, s.size()) == s; };
  if (starts("yyyy")) return {Field::Year, 4};
  if (starts("MM")) return {Field::Month, 2};
  if (starts("dd")) return {Field::Day, 2};
  if (starts("HH")) return {Field::Hour, 2};
  if (starts("mm")) return {Field::Minute, 2};
  if (starts("ss")) return {Field::Second, 2};
  return {Field::Literal, 1};
}

int* FieldOf(LocalDateTime& t, Field f) {
  switch (f) {
    case Field::Year: return &t.year;
    case Field::Month: return &t.month;
    case Field::Day: return &t.day;
    case Field::Hour: return &t.hour;
    case Field::Minute: return &t.minute;
    case Field::Second: return &t.second;
    case Field::Literal: break;
  }
  return nullptr;
}

// The width is a minimum, so longer values are written in full. The sign is not counted in it: -5
// at width 4 gives "-0005".
void AppendPadded(std::string& out, int value, int width) {
  if (value < 0) {
    out += '-';
    value = -value;  // dates far before year 0 are not expected; keep them readable
  }
  const std::string digits = std::to_string(value);
  for (int n = static_cast<int>(digits.size()); n < width; ++n) out += '0';
  out += digits;
}

}  // namespace

int64_t DaysFromCivil(int y, int m, int d) {
  // Howard Hinnant's days_from_civil: years start in March so leap days come last.
  const int64_t year = static_cast<int64_t>(y) - (m <= 2 ? 1 : 0);
  // Eras are 400-year blocks of 146097 days. For 1970-01-01 the March-based year is 1969, so era
  // is 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
  const int64_t era = FloorDiv(year, 400);
  const int64_t yoe = year - era * 400;                             // [0, 399]
  const int64_t mp = (m + 9) % 12;                                   // March = 0
  // The fraction gives the days before each month counted from March: 0 for March, 31 for April,
  // 61 for May.
  const int64_t doy = (153 * mp + 2) / 5 + d - 1;                    // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;         // [0, 146096]
  return era * 146097 + doe - 719468;
}

// Fields are not checked here: hour 24 simply counts as midnight of the next day.
int64_t ToUnixSeconds(const LocalDateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + int64_t{t.hour} * 3600 +
         int64_t{t.minute} * 60 + t.second;
}

LocalDateTime FromUnixSeconds(int64_t seconds) {
  const int64_t days = FloorDiv(seconds, 86400);
  const int64_t secOfDay = seconds - days * 86400;
  // civil_from_days
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096 - 100 + 4 -
  // 1 = 145999 gives year 399, where plain division would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula of DaysFromCivil: doy 306 gives mp 10, which is January, and then d
  // = 1.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);

  LocalDateTime t;
  t.year = static_cast<int>(y);
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(secOfDay / 3600);
  t.minute = static_cast<int>(secOfDay / 60 % 60);
  t.second = static_cast<int>(secOfDay % 60);
  return t;
}

LocalDateTime AddSeconds(const LocalDateTime& t, int64_t seconds) {
  return FromUnixSeconds(ToUnixSeconds(t) + seconds);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // With 0 days in an unknown month, no day from 1 up can pass a check against this result.
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

bool IsValidDateTime(const LocalDateTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

std::string FormatDateTime(const LocalDateTime& t, std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 4);
  // FieldOf hands out a pointer for writing, which the const argument cannot give.
  LocalDateTime copy = t;
  for (std::size_t i = 0; i < pattern.size();) {
    const Token token = NextToken(pattern, i);
    if (token.field == Field::Literal) {
      out += pattern[i];
    } else {
      AppendPadded(out, *FieldOf(copy, token.field), token.width);
    }
    i += static_cast<std::size_t>(token.width);
  }
  return out;
}

bool ParseDateTimeExact(std::string_view text, std::string_view pattern, LocalDateTime* out) {
  LocalDateTime t{0, 0, 0, 0, 0, 0};
  bool seen[6] = {false, false, false, false, false, false};
  std::size_t at = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    const Token token = NextToken(pattern, i);
    const auto width = static_cast<std::size_t>(token.width);
    i += width;
    if (token.field == Field::Literal) {
      if (at >= text.size() || text[at] != pattern[i - 1]) return false;
      ++at;
      continue;
    }
    // Cannot wrap below zero: `at` moves only past characters already known to exist.
    if (text.size() - at < width) return false;
    int value = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const char c = text[at + k];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    at += width;
    // Literals were handled above, so the index is below 6 and FieldOf does not return null.
    const auto index = static_cast<std::size_t>(token.field);
    int* field = FieldOf(t, token.field);
    // A field named twice must say the same both times.
    if (seen[index] && *field != value) return false;
    seen[index] = true;
    *field = value;
  }
  if (at != text.size()) return false;

  // Fields absent from the pattern are still 0, which is no valid year, month or day, so those
  // three are checked only when they were seen.
  const bool hasYear = seen[0], hasMonth = seen[1], hasDay = seen[2];
  // Calendar years run from 1 to 9999; there is no year 0.
  if (hasYear && (t.year < 1 || t.year > 9999)) return false;
  if (hasMonth && (t.month < 1 || t.month > 12)) return false;
  if (hasDay) {
    // Without a year, 29 February may be real; without a month, any day up to 31.
    const int maxDay = !hasMonth ? 31 : (hasYear ? DaysInMonth(t.year, t.month)
                                                 : DaysInMonth(2000, t.month));
    if (t.day < 1 || t.day > maxDay) return false;
  }
  // No lower bounds are needed, since only digits are accepted and values cannot be negative.
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return false;
  *out = t;
  return true;
}

Clock::~Clock() = default;

ManualClock::ManualClock(LocalDateTime start) { Set(start); }

LocalDateTime ManualClock::Now() const { return FromUnixSeconds(seconds_); }

void ManualClock::Set(LocalDateTime t) {
  seconds_ = ToUnixSeconds(t);
  fraction_ = 0.0;
}

void ManualClock::AdvanceSeconds(double s) {
  if (!std::isfinite(s)) return;
  // Rounding down keeps the fraction from going negative: advancing by -0.25 from a whole second
  // takes off 1 and carries 0.75, so Now() shows the previous second.
  const double whole = std::floor(s);
  fraction_ += s - whole;
  const double carry = std::floor(fraction_);
  fraction_ -= carry;
  seconds_ += FloatToInt64(whole) + static_cast<int64_t>(carry);
}

}  // namespace eh
