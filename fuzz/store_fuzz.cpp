// The preference store's text form. The first byte picks a mode:
//   0: raw bytes into ParseStore; never crashes, and an intact parse serializes
//      back to exactly the input (a file the store calls intact is canonical).
//   1: the rest as lines that get correct per-line and whole-file checksums, so
//      the parser's checks behind the checksums are reached; same properties.
//   2: the rest as entries (any bytes in keys and values): SerializeStore then
//      ParseStore gives them back, intact.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/prefs.h"

namespace {

std::string Hex8(uint32_t v) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 0xF];
  return s;
}

void CheckParse(std::string_view text) {
  const eh::ParseResult parsed = eh::ParseStore(text);
  FUZZ_CHECK(parsed.intact == parsed.problem.empty(), "intact=%d problem=%s", parsed.intact,
             parsed.problem.c_str());
  for (size_t i = 1; i < parsed.entries.size(); ++i) {
    FUZZ_CHECK(parsed.entries[i - 1].key < parsed.entries[i].key, "entries not sorted/unique");
  }
  if (parsed.intact) {
    const std::string again = eh::SerializeStore(parsed.entries);
    FUZZ_CHECK(again == text, "intact input does not round-trip:\n--- in\n%.*s--- out\n%s",
               static_cast<int>(text.size()), text.data(), again.c_str());
  }
  // Whatever was kept is clean data: writing it out gives an intact file of it.
  const eh::ParseResult clean = eh::ParseStore(eh::SerializeStore(parsed.entries));
  FUZZ_CHECK(clean.intact && clean.entries.size() == parsed.entries.size(),
             "kept entries do not survive a save: %s", clean.problem.c_str());
}

// Mode 1: "EHPREFS 1\n", each input line + " " + its CRC, then the footer.
std::string WithChecksums(std::string_view lines) {
  std::string out = "EHPREFS 1\n";
  size_t pos = 0;
  while (pos < lines.size()) {
    size_t end = lines.find('\n', pos);
    if (end == std::string_view::npos) end = lines.size();
    const std::string_view line = lines.substr(pos, end - pos);
    out.append(line);
    out += ' ';
    out += Hex8(eh::Crc32(line));
    out += '\n';
    pos = end + 1;
  }
  const uint32_t total = eh::Crc32(out);
  out += "CRC32 " + Hex8(total) + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      CheckParse(rest);
      break;
    case 1:
      CheckParse(WithChecksums(rest));
      break;
    default: {
      // Records: [type][keyLen][key][valLen][value]...; ints take 4 value bytes.
      std::map<std::string, eh::PreferenceStore::Entry> byKey;
      size_t i = 0;
      while (i + 2 <= rest.size()) {
        eh::PreferenceStore::Entry e;
        e.isInt = (static_cast<uint8_t>(rest[i]) & 1) != 0;
        const size_t keyLen = static_cast<uint8_t>(rest[i + 1]) % 16;
        i += 2;
        e.key = std::string(rest.substr(i, keyLen));
        i += std::min(keyLen, rest.size() - i);
        if (e.isInt) {
          uint32_t v = 0;
          for (int k = 0; k < 4 && i < rest.size(); ++k, ++i) {
            v = (v << 8) | static_cast<uint8_t>(rest[i]);
          }
          e.intValue = static_cast<int32_t>(v);
        } else if (i < rest.size()) {
          const size_t valLen = static_cast<uint8_t>(rest[i]) % 64;
          ++i;
          e.stringValue = std::string(rest.substr(i, valLen));
          i += std::min(valLen, rest.size() - i);
        }
        std::string key = e.key;
        byKey[key] = std::move(e);
      }
      std::vector<eh::PreferenceStore::Entry> entries;
      for (auto& [key, e] : byKey) entries.push_back(e);
      const std::string text = eh::SerializeStore(entries);
      const eh::ParseResult parsed = eh::ParseStore(text);
      FUZZ_CHECK(parsed.intact, "a serialized store does not parse: %s", parsed.problem.c_str());
      FUZZ_CHECK(parsed.entries.size() == entries.size(), "entry count %zu != %zu",
                 parsed.entries.size(), entries.size());
      for (size_t k = 0; k < entries.size(); ++k) {
        const auto& a = entries[k];
        const auto& b = parsed.entries[k];
        FUZZ_CHECK(a.key == b.key && a.isInt == b.isInt &&
                       (a.isInt ? a.intValue == b.intValue : a.stringValue == b.stringValue),
                   "entry %zu changed in a round trip", k);
      }
      break;
    }
  }
  return 0;
}
