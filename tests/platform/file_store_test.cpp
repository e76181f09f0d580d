#include "backends/common/file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log.h"

namespace eh {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A fresh folder per test, removed afterwards.
class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/eh_file_store_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/prefs.txt";
  }
  void TearDown() override {
    const std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string dir_;
  std::string path_;
  Log log_;
};

TEST_F(FileStoreTest, RoundTripsAcrossInstancesAndCreatesFolders) {
  const std::string nested = dir_ + "/a/b/prefs.txt";
  {
    FileStore store(nested, &log_);
    EXPECT_TRUE(store.Entries().empty());
    store.SetInt("powerUpLevel_0", 7);
    store.SetString("playerCoins", std::string("12\n\0x", 5));
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.dirty());
    store.SetInt("unsaved", 1);  // never saved: must not appear below
  }
  FileStore again(nested, &log_);
  EXPECT_EQ(again.GetInt("powerUpLevel_0"), 7);
  EXPECT_EQ(again.GetString("playerCoins"), std::string("12\n\0x", 5));
  EXPECT_FALSE(again.HasKey("unsaved"));
  EXPECT_FALSE(again.dirty());
  EXPECT_FALSE(Exists(nested + ".tmp"));
  EXPECT_TRUE(log_.lines().empty());  // a missing file is not worth a warning

  again.DeleteAll();
  EXPECT_TRUE(again.Save());
  EXPECT_TRUE(FileStore(nested, &log_).Entries().empty());
}

TEST_F(FileStoreTest, DamagedFileIsSetAsideWithOneWarningAndReadablePartsKept) {
  MemoryStore source;
  source.SetInt("prestigeLevel", 4);
  source.SetString("AppVersion", "1.0");
  const std::string text = SerializeStore(source.Entries());
  const std::string damaged = text.substr(0, text.size() - 5);  // checksum cut short
  WriteFile(path_, damaged);
  WriteFile(path_ + ".damaged-1", "an earlier copy");  // must not be overwritten

  FileStore store(path_, &log_);
  EXPECT_EQ(store.GetInt("prestigeLevel"), 4);
  EXPECT_EQ(store.GetString("AppVersion"), "1.0");
  EXPECT_TRUE(store.dirty());  // the clean copy is not on disk yet
  const std::string aside = path_ + ".damaged-2";
  EXPECT_EQ(store.damagedCopyPath(), aside);
  EXPECT_EQ(ReadFile(aside), damaged);
  EXPECT_EQ(ReadFile(path_ + ".damaged-1"), "an earlier copy");
  EXPECT_FALSE(Exists(path_));

  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_EQ(log_.lines()[0].level, LogLevel::Warning);
  EXPECT_NE(log_.lines()[0].text.find(path_ + " "), std::string::npos) << log_.lines()[0].text;
  EXPECT_NE(log_.lines()[0].text.find(aside), std::string::npos) << log_.lines()[0].text;

  EXPECT_TRUE(store.Save());
  Log quiet;
  FileStore reloaded(path_, &quiet);
  EXPECT_EQ(reloaded.GetInt("prestigeLevel"), 4);
  EXPECT_TRUE(quiet.lines().empty());
}

TEST_F(FileStoreTest, UnreadableFileIsSetAsideToo) {
  ASSERT_EQ(::mkdir(path_.c_str(), 0755), 0);  // a folder where the file should be
  FileStore store(path_, &log_);
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(log_.WarningCount(), 1u);
  EXPECT_TRUE(Exists(path_ + ".damaged-1"));
  store.SetInt("a", 1);
  EXPECT_TRUE(store.Save());
}

TEST_F(FileStoreTest, FailedSaveWarnsKeepsTheOldFileAndRetriesLater) {
  FileStore store(path_, &log_);
  store.SetInt("coins", 1);
  ASSERT_TRUE(store.Save());
  const std::string before = ReadFile(path_);

  // Each way of failing works as root too: no permission bits involved.
  struct Case {
    const char* name;
    void (*breakIt)(const std::string& tmp);
    const char* errorText;
  };
  const Case cases[] = {
      {"tmp cannot be created", [](const std::string& tmp) { ::mkdir(tmp.c_str(), 0755); },
       "Is a directory"},
      {"disk full", [](const std::string& tmp) { (void)::symlink("/dev/full", tmp.c_str()); },
       "No space left on device"},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "disk full" && !Exists("/dev/full")) continue;
    const std::string tmp = path_ + ".tmp";
    c.breakIt(tmp);
    log_.TakeLines();
    store.SetInt("coins", 2);
    EXPECT_FALSE(store.Save()) << c.name;
    EXPECT_TRUE(store.dirty()) << c.name;
    EXPECT_EQ(ReadFile(path_), before) << c.name;
    ASSERT_EQ(log_.lines().size(), 1u) << c.name;
    EXPECT_EQ(log_.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log_.lines()[0].text.find(c.errorText), std::string::npos) << log_.lines()[0].text;

    ::rmdir(tmp.c_str());
    ::unlink(tmp.c_str());
    EXPECT_TRUE(store.Save()) << c.name;
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(FileStore(path_, nullptr).GetInt("coins"), 2);
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Save());
  }

  // A parent that is a regular file: the folder can never be made.
  WriteFile(dir_ + "/plain", "x");
  FileStore blocked(dir_ + "/plain/prefs.txt", &log_);
  log_.TakeLines();
  blocked.SetInt("a", 1);
  EXPECT_FALSE(blocked.Save());
  EXPECT_TRUE(blocked.dirty());
  EXPECT_EQ(log_.WarningCount(), 1u);
  EXPECT_EQ(ReadFile(dir_ + "/plain"), "x");
}

}  // namespace
}  // namespace eh
