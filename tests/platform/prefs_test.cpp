/*
 * Exercises an in-memory store of int and string preferences and the text format it is saved in.
 * Values go in through the setters, come out as a list of entries, are serialized to text and
 * parsed back, and the parser reports whether the text was intact along with the entries it could
 * keep. Later tests damage a small sample text in chosen ways, then bit by bit, and finally feed
 * in pseudo-random bytes. Each test builds its own store, so their order does not matter.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/log.h"

namespace eh {
namespace {

using Entry = PreferenceStore::Entry;

TEST(MemoryStoreTest, ReadsWritesAndRemovesTypedValues) {
  MemoryStore store;
  EXPECT_EQ(store.GetInt("tutorialPhase"), 0);
  EXPECT_EQ(store.GetInt("prestigeLevel", 1), 1);
  EXPECT_EQ(store.GetString("LastPlayedDate", "today"), "today");
  // The reads above handed out defaults without creating the key.
  EXPECT_FALSE(store.HasKey("tutorialPhase"));

  store.SetInt("tutorialPhase", 2);
  store.SetInt("min", std::numeric_limits<int>::min());
  store.SetString("playerCoins", "9223372036854775807");
  store.SetString("empty", "");
  EXPECT_EQ(store.GetInt("tutorialPhase"), 2);
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.GetString("playerCoins"), "9223372036854775807");
  EXPECT_TRUE(store.HasKey("empty"));
  // An empty string is a stored value, so the default must not replace it.
  EXPECT_EQ(store.GetString("empty", "x"), "");

  // A read of the other type gives the default, and a write may change the type.
  EXPECT_EQ(store.GetInt("playerCoins", -7), -7);
  EXPECT_EQ(store.GetString("tutorialPhase", "none"), "none");
  store.SetString("tutorialPhase", "two");
  EXPECT_EQ(store.GetInt("tutorialPhase", -1), -1);
  EXPECT_EQ(store.GetString("tutorialPhase"), "two");

  store.DeleteKey("tutorialPhase");
  store.DeleteKey("never-there");
  EXPECT_FALSE(store.HasKey("tutorialPhase"));
  EXPECT_TRUE(store.HasKey("playerCoins"));
  store.DeleteAll();
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_FALSE(store.HasKey("playerCoins"));
}

TEST(MemoryStoreTest, DirtyUntilSavedAndAfterFailedSave) {
  Log log;
  MemoryStore store(&log);
  EXPECT_FALSE(store.dirty());
  store.SetInt("a", 1);
  EXPECT_TRUE(store.dirty());
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(ParseStore(store.savedText()).entries.size(), 1u);

  store.DeleteKey("missing");  // removes nothing
  EXPECT_FALSE(store.dirty());

  store.SetFailSaves(true);
  store.SetInt("a", 2);
  // A failed save keeps the store dirty, so a later attempt still has something to write. It logs
  // one warning and is left out of saveCount, which ends at 2 after three attempts.
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(log.WarningCount(), 1u);
  store.SetFailSaves(false);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.saveCount(), 2);

  // Loading replaces the contents without marking them unsaved.
  store.Load({Entry{"b", true, 5, ""}, Entry{"b", false, 0, "last wins"}});
  EXPECT_FALSE(store.dirty());
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetString("b"), "last wins");
}

std::vector<Entry> AwkwardEntries() {
  std::string allBytes;
  // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  return {
      Entry{"", false, 0, ""},
      Entry{std::string("\0", 1), true, -1, ""},
      Entry{"a b\nc", false, 0, "line1\nline2\r\n"},
      Entry{"back\\slash", false, 0, "\\x41 \\\\"},
      Entry{"bytes", false, 0, allBytes},
      Entry{"CRC32 00000000", true, std::numeric_limits<int>::min(), ""},
      Entry{"EHPREFS 1", true, std::numeric_limits<int>::max(), ""},
      Entry{"nul\0inside", false, 0, std::string("x\0y", 3)},
      Entry{"utf8 \xC3\xA9", false, 0, "caf\xC3\xA9"},
  };
}

void ExpectSameEntries(const std::vector<Entry>& got, const std::vector<Entry>& want) {
  // A size mismatch returns from this helper before the loop can index past the shorter list; the
  // calling test carries on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].key, want[i].key) << i;
    EXPECT_EQ(got[i].isInt, want[i].isInt) << i;
    EXPECT_EQ(got[i].intValue, want[i].intValue) << i;
    EXPECT_EQ(got[i].stringValue, want[i].stringValue) << i;
  }
}

TEST(StoreTextTest, RoundTripsAwkwardKeysAndValues) {
  MemoryStore store;
  for (const Entry& e : AwkwardEntries()) {
    if (e.isInt) {
      store.SetInt(e.key, e.intValue);
    } else {
      store.SetString(e.key, e.stringValue);
    }
  }
  const std::string text = SerializeStore(store.Entries());
  EXPECT_EQ(text.substr(0, 10), "EHPREFS 1\n");
  const ParseResult parsed = ParseStore(text);
  EXPECT_TRUE(parsed.intact) << parsed.problem;
  EXPECT_EQ(parsed.problem, "");
  // Compared with the store's own list, not the input list, because the store decides the order of
  // its entries.
  ExpectSameEntries(parsed.entries, store.Entries());

  // A store without entries still serializes to intact text, whereas a zero-length text is
  // reported as damaged in the next test.
  const ParseResult empty = ParseStore(SerializeStore({}));
  EXPECT_TRUE(empty.intact) << empty.problem;
  EXPECT_TRUE(empty.entries.empty());
}

// A small store whose text the damage cases below start from.
std::string SampleText() {
  MemoryStore store;
  store.SetString("LastPlayedDate", "2024/03/07 18:05");
  store.SetInt("powerUpLevel_0", 12);
  store.SetInt("prestigeLevel", 3);
  store.SetString("playerCoins", "1500");
  return SerializeStore(store.Entries());
}

TEST(StoreTextTest, DamagedTextIsReportedAndKeepsTheLinesThatCheckOut) {
  const std::string good = SampleText();
  const std::size_t line2 = good.find('\n') + 1;                       // "s LastPlayedDate ..."
  // Entries come out sorted by key, so playerCoins is on the third line although SampleText sets
  // it last.
  const std::size_t line3 = good.find('\n', line2) + 1;                // "s playerCoins ..."
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> keptKeys;
  };
  std::string flippedInValue = good;
  // Offset 3 skips "s " and the p, so the l of the key becomes an m. That line then fails its own
  // check and is dropped while its neighbours stay.
  flippedInValue[line3 + 3] ^= 0x01;  // inside "playerCoins"
  std::string flippedInFooter = good;
  // The last character is the newline, so size() - 2 is the final checksum digit.
  flippedInFooter[flippedInFooter.size() - 2] ^= 0x01;
  std::string wrongVersion = good;
  wrongVersion.replace(0, 9, "EHPREFS 2");
  std::string noHeader = good.substr(line2);
  // Every remaining line is still valid by itself; the loss shows only in the check over the whole
  // text.
  std::string lineDropped = good.substr(0, line3) + good.substr(good.find('\n', line3) + 1);
  std::string extraAfter = good + "i x 1 00000000\n";

  // The garbage text passes its length, 18, because it starts with a NUL that would otherwise end
  // the string at once.
  const Case cases[] = {
      {"empty", "", {}},
      {"truncated mid-line", good.substr(0, line3 + 5),
       {"LastPlayedDate"}},
      {"truncated before the checksum", good.substr(0, good.rfind("CRC32")),
       {"LastPlayedDate", "playerCoins", "powerUpLevel_0", "prestigeLevel"}},
      {"bit flip in an entry", flippedInValue, {"LastPlayedDate", "powerUpLevel_0", "prestigeLevel"}},
      {"bit flip in the checksum", flippedInFooter,
       {"LastPlayedDate", "playerCoins", "powerUpLevel_0", "prestigeLevel"}},
      {"wrong version", wrongVersion,
       {"LastPlayedDate", "playerCoins", "powerUpLevel_0", "prestigeLevel"}},
      {"no version line", noHeader,
       {"LastPlayedDate", "playerCoins", "powerUpLevel_0", "prestigeLevel"}},
      {"a line removed", lineDropped, {"LastPlayedDate", "powerUpLevel_0", "prestigeLevel"}},
      {"junk after the checksum", extraAfter,
       {"LastPlayedDate", "playerCoins", "powerUpLevel_0", "prestigeLevel"}},
      {"garbage", std::string("\x00\xff\n\n  \\x\nCRC32 zz\n", 18), {}},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseStore(c.text);
    EXPECT_FALSE(r.intact) << c.name;
    EXPECT_FALSE(r.problem.empty()) << c.name;
    std::vector<std::string> keys;
    for (const Entry& e : r.entries) keys.push_back(e.key);
    EXPECT_EQ(keys, c.keptKeys) << c.name << ": " << r.problem;
  }
  // What survives keeps its value.
  const ParseResult r = ParseStore(flippedInValue);
  ASSERT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(r.entries[0].stringValue, "2024/03/07 18:05");
  // With playerCoins dropped, powerUpLevel_0 moves up to index 1.
  EXPECT_EQ(r.entries[1].intValue, 12);
}

TEST(StoreTextTest, NoSingleByteDamageGoesUnnoticedOrCrashes) {
  const std::string good = SampleText();
  // Every truncation, and every single-bit flip, of a real store text.
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(ParseStore(std::string_view(good).substr(0, n)).intact) << "length " << n;
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = good;
      damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
      const ParseResult r = ParseStore(damaged);
      EXPECT_FALSE(r.intact) << "byte " << i << " bit " << bit;
      // The sample has four entries, so damage may lose some but must not add any.
      EXPECT_LE(r.entries.size(), 4u);
    }
  }
  // Random bytes, seeded so any failure repeats.
  uint32_t x = 12345;
  for (int round = 0; round < 2000; ++round) {
    std::string junk;
    const int length = static_cast<int>(x % 200);
    for (int k = 0; k < length; ++k) {
      x = x * 1664525u + 1013904223u;
      const char alphabet[] = "EHPREFS1 CRC32is\\x0af\n";
      // The top four bits pick the source. Values 0 to 7 take one of the 22 format characters,
      // leaving out the array's closing NUL, so that some junk resembles real lines; values 8 to
      // 15 give a byte from 0x80 to 0xFF.
      junk += (x >> 28) < 8 ? alphabet[(x >> 16) % (sizeof alphabet - 1)]
                            : static_cast<char>(x >> 24);
    }
    // Advances the generator even when length was 0; without this step x would stay the same and
    // all later rounds would be empty too.
    x = x * 1664525u + 1013904223u;
    (void)ParseStore(junk);
  }
}

}  // namespace
}  // namespace eh
