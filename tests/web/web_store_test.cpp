// The web store over a fake localStorage: what a reload finds, damaged text,
// failed writes (quota, private mode) that leave the game running.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "backends/web/web_store.h"
#include "platform/log.h"

namespace eh::web {
namespace {

// Keeps the texts in a plain map that outlives the stores built on it, so a second WebStore on the
// same object plays the part of a page reload. Tests edit the map directly to plant damaged text.
class FakeStorage : public KeyValueStorage {
 public:
  std::map<std::string, std::string> items;
  bool failWrites = false;
  int writes = 0;

  std::optional<std::string> Read(const std::string& key) override {
    auto it = items.find(key);
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
  bool Write(const std::string& key, const std::string& text, std::string* error) override {
    // Counted before the failure check, so refused attempts count too; a refused write leaves the
    // old text in place.
    ++writes;
    if (failWrites) {
      *error = "QuotaExceededError: the quota has been exceeded";
      return false;
    }
    items[key] = text;
    return true;
  }
};

constexpr const char* kKey = "eventhorizon.store";

TEST(WebStore, ASavedStoreIsWhatTheNextPageLoadFinds) {
  FakeStorage storage;
  Log log;
  {
    // The inner scope destroys this store before the next one loads, so the values can only arrive
    // through storage.
    WebStore store(storage, kKey, &log);
    store.SetInt("money", 1234);
    // A newline could split a line of the saved text, and 0xff never occurs in valid UTF-8; both
    // must come back unchanged.
    store.SetString("name", "line\nbreak \xff");
    ASSERT_TRUE(store.Save());
  }
  ASSERT_EQ(storage.items.count(kKey), 1u);
  // Searching backwards from position 0 can match only there, which makes this a prefix check.
  EXPECT_EQ(storage.items[kKey].rfind("EHPREFS 1\n", 0), 0u);

  WebStore again(storage, kKey, &log);
  EXPECT_EQ(again.GetInt("money"), 1234);
  EXPECT_EQ(again.GetString("name"), "line\nbreak \xff");
  EXPECT_FALSE(again.dirty());
  EXPECT_FALSE(again.loadedDamaged());
  EXPECT_EQ(log.WarningCount(), 0u);
}

TEST(WebStore, EveryFlushWritesEvenWhenNothingChanged) {
  FakeStorage storage;
  WebStore store(storage, kKey, nullptr);
  store.SetInt("a", 1);
  ASSERT_TRUE(store.Save());
  // Nothing changed since the first Save, yet the count must reach 2.
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(storage.writes, 2);
}

TEST(WebStore, ADamagedSaveKeepsWhatChecksOutAndSetsTheTextAside) {
  FakeStorage storage;
  {
    WebStore store(storage, kKey, nullptr);
    store.SetInt("money", 50);
    store.SetInt("level", 3);
    ASSERT_TRUE(store.Save());
  }
  std::string text = storage.items[kKey];
  const size_t at = text.find("money");
  ASSERT_NE(at, std::string::npos);
  text[at] = 'n';  // breaks that line's checksum and the whole text's
  storage.items[kKey] = text;

  Log log;
  WebStore store(storage, kKey, &log);
  EXPECT_TRUE(store.loadedDamaged());
  EXPECT_EQ(store.GetInt("level"), 3);
  EXPECT_FALSE(store.HasKey("money"));
  // The line that fails its checksum is dropped, not loaded under its altered key.
  EXPECT_FALSE(store.HasKey("noney"));
  EXPECT_EQ(log.WarningCount(), 1u);
  EXPECT_EQ(storage.items[std::string(kKey) + ".damaged"], text);
}

TEST(WebStore, AFailedWriteWarnsOnceAndTheStoreStaysDirtyUntilAWriteWorks) {
  FakeStorage storage;
  Log log;
  WebStore store(storage, kKey, &log);
  store.SetInt("money", 7);
  storage.failWrites = true;
  EXPECT_FALSE(store.Save());
  // A second failure in a row adds no warning, so the count below stays at 1.
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.dirty());
  ASSERT_EQ(log.WarningCount(), 1u);
  EXPECT_NE(log.lines().back().text.find("QuotaExceededError"), std::string::npos);
  EXPECT_EQ(storage.items.count(kKey), 0u);

  storage.failWrites = false;
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(WebStore(storage, kKey, nullptr).GetInt("money"), 7);
  // A new run of failures is reported again.
  storage.failWrites = true;
  // The store is clean here but Save still tries to write. The success in between ended the first
  // run of failures, so this one brings the warnings to 2.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log.WarningCount(), 2u);
}

// Texts another tab, an editor or damage left in localStorage: the whole text
// counts, a U+0000 (a zero byte in the UTF-8 the storage hands over) included.
TEST(WebStore, TextsWithZeroBytesAreDamageNotTheEndOfTheText) {
  MemoryStore source;
  source.SetString("AppVersion", "1.0");
  source.SetInt("level", 3);
  source.SetInt("money", 50);
  // An intact text that each case below spoils in one place.
  const std::string good = SerializeStore(source.Entries());
  const size_t moneyLine = good.find("i money");
  struct Case {
    const char* name;
    std::string text;
    bool levelKept, moneyKept;
  };
  // The middle case keeps "i m" and replaces the 'o' at offset 3 with a zero byte, so the length
  // stays the same and only the money line is spoiled. The other two add a byte outside the entry
  // lines, so both values survive. The zero is built with an explicit length because a "\0"
  // literal would convert to an empty string.
  const Case cases[] = {
      {"zero byte first", std::string(1, '\0') + good, true, true},
      {"zero byte in a line", good.substr(0, moneyLine + 3) + std::string(1, '\0') + good.substr(moneyLine + 4),
       true, false},
      {"zero byte after the checksum", good + std::string(1, '\0'), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStorage storage;
    storage.items[kKey] = c.text;
    // A fresh log and storage per case, so the single warning expected below belongs to this text
    // alone.
    Log log;
    WebStore store(storage, kKey, &log);
    EXPECT_TRUE(store.loadedDamaged()) << "taken as no save, or as intact";
    EXPECT_EQ(store.HasKey("level"), c.levelKept);
    EXPECT_EQ(store.HasKey("money"), c.moneyKept);
    EXPECT_EQ(store.GetString("AppVersion"), "1.0");
    // Damage elsewhere in the text doesn't put a key in doubt once its own line was read.
    EXPECT_FALSE(store.MayHaveLost("AppVersion"));
    EXPECT_EQ(log.WarningCount(), 1u);
    EXPECT_EQ(storage.items[std::string(kKey) + ".damaged"], c.text) << "the damaged copy is cut";
  }
}

// A damaged version line: the store knows the version may have been there.
TEST(WebStore, ALostVersionLineIsKnownToBeLost) {
  FakeStorage storage;
  {
    WebStore store(storage, kKey, nullptr);
    store.SetString("AppVersion", "1.0");
    store.SetInt("money", 50);
    ASSERT_TRUE(store.Save());
  }
  std::string text = storage.items[kKey];
  // Flips the lowest bit of 'A' (0x41), giving '@' (0x40), so the line no longer matches its
  // checksum.
  text[text.find("AppVersion")] ^= 0x01;
  storage.items[kKey] = text;
  WebStore store(storage, kKey, nullptr);
  EXPECT_FALSE(store.HasKey("AppVersion"));
  EXPECT_TRUE(store.MayHaveLost("AppVersion"));
  EXPECT_FALSE(store.MayHaveLost("money")) << "read intact";
  EXPECT_EQ(store.GetInt("money"), 50);
}

// A missing key is a fresh start, not damage: Read returns nullopt and the store begins empty
// without a warning.
TEST(WebStore, NothingSavedYetIsAnEmptyStore) {
  FakeStorage storage;
  Log log;
  WebStore store(storage, kKey, &log);
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_FALSE(store.loadedDamaged());
  EXPECT_EQ(log.WarningCount(), 0u);
}

}  // namespace
}  // namespace eh::web
