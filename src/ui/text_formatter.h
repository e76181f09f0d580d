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
  // Formats `value` with the device's decimal separator (see SetDecimalSeparator).
  static std::string PrettyPrint(int64_t value);
  // Formats `value` with the given decimal separator. The text is cut two
  // characters after the first "," or else the first "."; any other separator
  // leaves the quotient uncut.
  static std::string PrettyPrint(int64_t value, std::string_view decimalSeparator);

  // The separator PrettyPrint(value) uses; components of the main scene set it
  // from the device when they are created. "." until then.
  static void SetDecimalSeparator(std::string_view separator);
  static const std::string& DecimalSeparator();
};

}  // namespace eh
