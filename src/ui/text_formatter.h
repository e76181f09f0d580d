// TextFormatter: the one money format of the game. Up to 999 (and every negative
// value) the plain integer; then thousands ("1.5K", "123K") and millions
// ("2.5M", "123M"), with at most two fractional digits cut (never rounded).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eh {

class TextFormatter {
 public:
  // Formats `value` with the given decimal separator, which callers take from
  // the device (DeviceInfo::decimalSeparator). The text is cut two characters
  // after the first "," or else the first "."; any other separator leaves the
  // quotient uncut.
  static std::string PrettyPrint(int64_t value, std::string_view decimalSeparator);
};

}  // namespace eh
