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
    WebStore store(storage, kKey, &log);
    store.SetInt("money", 1234);
    store.SetString("name", "line\nbreak \xff");
    ASSERT_TRUE(store.Save());
  }
  ASSERT_EQ(storage.items.count(kKey), 1u);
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
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log.WarningCount(), 2u);
}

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
