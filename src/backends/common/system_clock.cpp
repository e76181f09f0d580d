/*
 * Asks the C library for the local time, the physical memory and the configured decimal separator;
 * nothing is kept between calls.
 */
#include "backends/common/system_clock.h"

#include <clocale>
#include <ctime>
#include <unistd.h>

namespace eh {

LocalDateTime SystemClock::Now() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

int SystemMemoryMB() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // The product is taken in 64 bits, so a 32-bit long can't overflow: 2097152 pages of 4096 bytes
  // give 8192.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

std::string SystemDecimalSeparator() {
  // Read the locale the user configured without changing the process's own.
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale may overwrite the string it returned.
  std::string keep = saved ? saved : "C";
  std::string sep = ".";
  if (std::setlocale(LC_NUMERIC, "")) {
    if (const std::lconv* lc = std::localeconv(); lc && lc->decimal_point && *lc->decimal_point) {
      sep = lc->decimal_point;
    }
  }
  std::setlocale(LC_NUMERIC, keep.c_str());
  return sep;
}

}  // namespace eh
