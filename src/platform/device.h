// Local date and time (Gregorian, no time zone: only differences matter), date
// text formatting and exact parsing with "yyyy MM dd HH mm ss" patterns, the
// clock interface with a headless clock tests set and advance, and device facts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eh {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Days from 1970-01-01 to the given Gregorian date (negative before it).
[[nodiscard]] int64_t DaysFromCivil(int y, int m, int d);
// Seconds since 1970-01-01 00:00:00, treating the local time as if it were UTC.
[[nodiscard]] int64_t ToUnixSeconds(const LocalDateTime& t);
// Inverse of ToUnixSeconds.
[[nodiscard]] LocalDateTime FromUnixSeconds(int64_t seconds);
// `t` moved by `seconds` (may be negative), carrying across days, months and years.
[[nodiscard]] LocalDateTime AddSeconds(const LocalDateTime& t, int64_t seconds);
// True when the fields form a real date and time (month 1-12, day within the month,
// hour 0-23, minute and second 0-59).
[[nodiscard]] bool IsValidDateTime(const LocalDateTime& t);
[[nodiscard]] int DaysInMonth(int year, int month);

// Pattern fields: yyyy (4 digits), MM, dd, HH, mm, ss (2 digits, zero-padded);
// every other character is literal. E.g. "yyyy/MM/dd HH:mm", "dd.MM.yyyy HH:mm:ss".
[[nodiscard]] std::string FormatDateTime(const LocalDateTime& t, std::string_view pattern);
// Exact parse: every field with exactly its digit count, literals equal, valid ranges
// (years 1-9999), nothing extra. Fields absent from the pattern are 0. False (out untouched) otherwise.
[[nodiscard]] bool ParseDateTimeExact(std::string_view text, std::string_view pattern,
                                      LocalDateTime* out);

// The wall clock's local date and time.
class Clock {
 public:
  virtual ~Clock();
  [[nodiscard]] virtual LocalDateTime Now() const = 0;
};

// Headless clock: set it, and advance it with game time.
class ManualClock : public Clock {
 public:
  explicit ManualClock(LocalDateTime start);
  [[nodiscard]] LocalDateTime Now() const override;
  // Jumps to `t`; drops any fraction of a second carried so far.
  void Set(LocalDateTime t);
  // Moves on by `s` seconds (may be negative); fractions accumulate, so sixty
  // calls of 1/60 s move Now() by one second. Non-finite values are ignored.
  void AdvanceSeconds(double s);

 private:
  int64_t seconds_ = 0;
  double fraction_ = 0.0;  // in [0, 1)
};

// Facts about the device and the application.
struct DeviceInfo {
  std::string appVersion = "1.0";
  int systemMemoryMB = 4096;
  std::string decimalSeparator = ".";
  // Held in the hand (a touch screen with a coarse pointer): a landscape screen
  // then asks to be turned upright instead of laying the game out sideways.
  bool handheld = false;
};

}  // namespace eh
