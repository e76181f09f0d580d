/*
 * Packs store entries into one checksummed line and unpacks them again. Encoding sorts,
 * serializes, converts to base64url and appends a CRC of the converted text. Decoding goes back in
 * order: strip spaces, check the header, compare the CRC, decode, parse, then pass each entry to
 * the caller's check. The output entries are written only after the last check, so a refused code
 * leaves them as they were.
 */
#include "state/save_code.h"

#include <algorithm>
#include <cstdio>

namespace eh {
namespace {

constexpr std::string_view kPrefix = "EHSAVE";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

std::string Hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

std::string WithoutSpaces(std::string_view code) {
  std::string out;
  for (char c : code) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
  }
  return out;
}

// "EHSAVE<n>." : false (with the reason) unless it is this game's code of a version we read.
bool CheckHeader(const std::string& code, size_t* bodyStart, std::string* error) {
  if (code.empty()) {
    *error = "The save code is empty.";
    return false;
  }
  if (code.compare(0, kPrefix.size(), kPrefix) != 0) {
    *error = "This is not an Event Horizon save code.";
    return false;
  }
  size_t i = kPrefix.size();
  // At most six digits are read, so the number can't overflow; a seventh digit stands where the
  // dot should be and the code counts as damaged.
  int version = 0;
  while (i < code.size() && code[i] >= '0' && code[i] <= '9' && version < 100000) version = version * 10 + (code[i++] - '0');
  if (i == kPrefix.size() || i >= code.size() || code[i] != '.') {
    *error = "The save code is damaged: its beginning is not readable.";
    return false;
  }
  if (version > kSaveCodeVersion) {
    *error = "This save code comes from a newer version of the game; update the game to import it.";
    return false;
  }
  if (version < 1) {
    *error = "The save code is damaged: its beginning is not readable.";
    return false;
  }
  *bodyStart = i + 1;
  return true;
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    acc = (acc << 8) | c;
    bits += 8;
    // After each byte 0, 2 or 4 bits stay behind for the next one; older bits that shift out of
    // the accumulator are already written. "Hi" (48 69 hex) gives the groups 18, 6 and, padded
    // with two zero bits, 36: "SGk".
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(acc >> bits) & 63];
    }
  }
  if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
  return out;
}

bool Base64UrlDecode(std::string_view text, std::string* out) {
  out->clear();
  // One leftover character carries six bits, too few for a byte, so no encoding has this length.
  if (text.size() % 4 == 1) return false;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = Sextet(c);
    if (v < 0) return false;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  // The leftover bits of the last character must be zero in a code we wrote.
  return (acc & ((1u << bits) - 1)) == 0;
}

std::string EncodeSaveCode(const std::vector<PreferenceStore::Entry>& entries) {
  std::vector<PreferenceStore::Entry> sorted = entries;
  // Sorting by key makes the code independent of the order the entries came in.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  const std::string body = Base64UrlEncode(SerializeStore(sorted));
  return std::string(kPrefix) + std::to_string(kSaveCodeVersion) + "." + body + "." + Hex8(Crc32(body));
}

bool DecodeSaveCode(std::string_view raw, const SaveEntryCheck& check, std::vector<PreferenceStore::Entry>* out,
                    std::string* error) {
  const std::string code = WithoutSpaces(raw);
  size_t start = 0;
  if (!CheckHeader(code, &start, error)) return false;
  const size_t dot = code.rfind('.');
  // In "EHSAVE1.abc" the last dot is the header's own, just before start: the checksum part is
  // missing.
  if (dot < start || code.size() - dot - 1 != 8) {
    *error = "The save code is cut off or damaged: copy the whole code and try again.";
    return false;
  }
  const std::string body = code.substr(start, dot - start);
  std::string text;
  // The checksum covers the base64url text, so damage shows before decoding; its digits must be
  // lowercase, as Hex8 writes them.
  if (Hex8(Crc32(body)) != code.substr(dot + 1) || !Base64UrlDecode(body, &text)) {
    *error = "The save code is cut off or damaged: copy the whole code and try again.";
    return false;
  }
  ParseResult parsed = ParseStore(text);
  if (!parsed.intact) {
    *error = "The save code holds a save this game can't read (" + parsed.problem + ").";
    return false;
  }
  for (const auto& e : parsed.entries) {
    std::string why;
    if (check && !check(e, &why)) {
      *error = "The save code holds something this game doesn't know: " + why + ".";
      return false;
    }
  }
  *out = std::move(parsed.entries);
  return true;
}

}  // namespace eh
