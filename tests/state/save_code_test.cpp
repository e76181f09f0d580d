/*
 * Checks the text form of a save: encoding a list of entries, decoding it again, and the reasons
 * given for codes that are refused. A code is the prefix "EHSAVE1.", a Base64url body, a dot and
 * the body's CRC-32 as eight hex digits. Decoding checks these layers and then asks a
 * caller-supplied filter about the entries, for which KnownOnly stands in here. The output list
 * changes only when the whole code is accepted.
 */
#include "state/save_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace eh {
namespace {

using Entry = PreferenceStore::Entry;

Entry Int(const std::string& k, int v) { return Entry{k, true, v, {}}; }
Entry Str(const std::string& k, const std::string& v) { return Entry{k, false, 0, v}; }

// Deliberately not in key order. The explicit length 5 keeps the zero byte and the "c" after it,
// since a plain C string would end at the zero.
const std::vector<Entry> kSave = {Int("playerCoins", 123456), Int("powerUpLevel_0", 7), Int("prestigeLevel", 3),
                                  Str("LastPlayedDate", "2025/03/10 09:00:00"), Str("odd", std::string("a\nb\0c", 5))};

// The phrase put in `why` becomes the end of the decoder's error sentence, so it must read as a
// fragment.
bool KnownOnly(const Entry& e, std::string* why) {
  if (e.key == "odd" || e.key.rfind("powerUpLevel_", 0) == 0 || e.key == "playerCoins" || e.key == "prestigeLevel" ||
      e.key == "LastPlayedDate")
    return true;
  *why = "the key \"" + e.key + "\"";
  return false;
}

// Compares position by position, so both lists must already be in the same order.
bool SameEntries(std::vector<Entry> a, std::vector<Entry> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].isInt != b[i].isInt || a[i].intValue != b[i].intValue ||
        a[i].stringValue != b[i].stringValue)
      return false;
  }
  return true;
}

TEST(SaveCode, RoundTripsEveryByteAndSurvivesMailLineBreaks) {
  // Covers a full save, an empty one and the smallest int, which is written as a subtraction
  // because 2147483648 does not fit an int literal.
  for (const auto& entries : {kSave, std::vector<Entry>{}, std::vector<Entry>{Int("playerCoins", -2147483647 - 1)}}) {
    const std::string code = EncodeSaveCode(entries);
    EXPECT_EQ(code.rfind("EHSAVE1.", 0), 0u) << code;
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_."),
              std::string::npos);
    std::vector<Entry> back;
    std::string error;
    ASSERT_TRUE(DecodeSaveCode(code, KnownOnly, &back, &error)) << error;
    // Decoded entries come back ordered by key, whatever order went in.
    std::vector<Entry> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), [](const Entry& x, const Entry& y) { return x.key < y.key; });
    EXPECT_TRUE(SameEntries(back, sorted));
    // A mail program folds long lines; a chat app may add a space at the end.
    std::string folded = code;
    // The step of 41 counts the two inserted characters, so the first line holds 40 characters of
    // the code and the following ones 39.
    for (size_t i = 40; i < folded.size(); i += 41) folded.insert(i, "\r\n");
    ASSERT_TRUE(DecodeSaveCode(" " + folded + " \n", KnownOnly, &back, &error)) << error;
    EXPECT_TRUE(SameEntries(back, sorted));
  }
}

TEST(SaveCode, BadCodesSayWhyAndGiveNothing) {
  const std::string good = EncodeSaveCode(kSave);
  std::string flipped = good;
  // Index 20 lies in the body, and the new character is still a valid Base64url one, so only the
  // checksum can reveal the change.
  flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
  // A matching checksum over a body that is no valid store text gets this code past the damage
  // check and into the parser's own error.
  const std::string garbageBody = Base64UrlEncode("EHPREFS 1\nnot a line\n");
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", Crc32(garbageBody));
  const std::string unreadable = "EHSAVE1." + garbageBody + "." + crc;
  const std::string foreignKey = EncodeSaveCode({Int("playerCoins", 1), Int("cheatMode", 1)});
  const struct {
    std::string code;
    std::string says;
  } cases[] = {
      {"", "empty"},
      {"OTHERGAME1.abcd.12345678", "not an Event Horizon save code"},
      {"EHSAVE9." + good.substr(8), "newer version"},
      {"EHSAVEx." + good.substr(8), "damaged"},
      {good.substr(0, good.size() - 1), "cut off or damaged"},
      {good.substr(0, good.size() / 2), "cut off or damaged"},
      {flipped, "cut off or damaged"},
      {good.substr(0, 8) + "!" + good.substr(9), "cut off or damaged"},
      {unreadable, "can't read"},
      {foreignKey, "doesn't know: the key \"cheatMode\""},
  };
  for (const auto& c : cases) {
    // A sentinel entry: it must survive every refusal.
    std::vector<Entry> out = {Int("untouched", 1)};
    std::string error;
    EXPECT_FALSE(DecodeSaveCode(c.code, KnownOnly, &out, &error)) << c.code;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.code << " -> " << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, "untouched");
  }
}

TEST(SaveCode, Base64UrlRejectsWhatItNeverWrites) {
  std::string out;
  // Lengths 0 to 4 cover every remainder of the three-byte groups. The last string encodes to
  // "AP_-", which uses both characters that differ from ordinary Base64.
  for (const std::string& bytes : std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff\xfe", 3)}) {
    ASSERT_TRUE(Base64UrlDecode(Base64UrlEncode(bytes), &out));
    EXPECT_EQ(out, bytes);
  }
  EXPECT_FALSE(Base64UrlDecode("A", &out));     // impossible length
  EXPECT_FALSE(Base64UrlDecode("Zm9=", &out));  // padding is not ours
  // "Zh" carries 12 bits: eight make "f" and the remaining four are 0001. The encoder leaves them
  // zero and writes "Zg", so each byte string has just one accepted spelling.
  EXPECT_FALSE(Base64UrlDecode("Zh", &out));    // leftover bits set
}

}  // namespace
}  // namespace eh
