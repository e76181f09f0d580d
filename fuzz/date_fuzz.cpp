// Exact date parsing. The first byte picks a mode:
//   0: the rest against "yyyy/MM/dd HH:mm" (the offline reward's stored form);
//   1: the rest split at the first NUL into a pattern and a text.
// Never crashes; an accepted text is a real date and time (for the full pattern)
// and formats back to exactly itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string_view pattern = "yyyy/MM/dd HH:mm";
  std::string_view text = rest;
  if (data[0] & 1) {
    const size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) return 0;
    pattern = rest.substr(0, nul);
    text = rest.substr(nul + 1);
  }
  eh::LocalDateTime t{7, 7, 7, 7, 7, 7};
  const eh::LocalDateTime before = t;
  if (!eh::ParseDateTimeExact(text, pattern, &t)) {
    FUZZ_CHECK(t == before, "a rejected parse wrote its output");
    return 0;
  }
  const std::string again = eh::FormatDateTime(t, pattern);
  FUZZ_CHECK(again == text, "pattern \"%.*s\": \"%.*s\" formats back as \"%s\"",
             static_cast<int>(pattern.size()), pattern.data(), static_cast<int>(text.size()),
             text.data(), again.c_str());
  if (!(data[0] & 1)) {
    FUZZ_CHECK(eh::IsValidDateTime(t), "accepted an impossible date \"%.*s\"",
               static_cast<int>(text.size()), text.data());
    // Every accepted moment survives the trip through seconds the reward uses.
    FUZZ_CHECK(eh::FromUnixSeconds(eh::ToUnixSeconds(t)) == t, "seconds round trip failed");
  }
  return 0;
}
