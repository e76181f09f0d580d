#include "ui/text_formatter.h"

namespace eh {

namespace {

// The exact decimal quotient value / divisor (value > 0) with the given
// separator, without trailing zeros, then cut two characters after the first
// "," (or else the first "."). Integer arithmetic only, so 1999 / 1000 stays 1.999.
std::string CutQuotient(int64_t value, int64_t divisor, int fractionDigits,
                        std::string_view separator) {
  std::string text = std::to_string(value / divisor);
  int64_t fraction = value % divisor;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, static_cast<size_t>(fractionDigits) - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    text.append(separator);
    text += digits;
  }
  size_t at = text.find(',');
  if (at == std::string::npos) at = text.find('.');
  if (at != std::string::npos && text.size() > at + 3) text.resize(at + 3);
  return text;
}

}  // namespace

std::string TextFormatter::PrettyPrint(int64_t value, std::string_view decimalSeparator) {
  if (value <= 999) return std::to_string(value);
  if (value <= 99999) return CutQuotient(value, 1000, 3, decimalSeparator) + "K";
  if (value <= 1000000) return std::to_string(value / 1000) + "K";
  if (value <= 100000000) return CutQuotient(value, 1000000, 6, decimalSeparator) + "M";
  return std::to_string(value / 1000000) + "M";
}

}  // namespace eh
