/*
 * Runs FileStore against a real temporary folder and checks three things after each step: what the
 * store reports, what is on disk and what was logged. The usual path is to plant or save a file,
 * open a store on it, change and save it, then reopen the path to see what landed. A store holds
 * its path for as long as it lives, so blocks and reset() calls end one store before the next
 * opens. One test walks a table of hostile starting states, each in its own subfolder with its own
 * log.
 */
#include "backends/common/file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log.h"

namespace eh {
namespace {

// A file that can't be opened gives "", the same as an empty one, so tests that care about the
// difference also call Exists.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next line runs.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// lstat looks at a link itself, so a planted link counts as present even when its target is
// missing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A fresh folder per test, removed afterwards.
class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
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
    EXPECT_TRUE(store.saves());
    EXPECT_TRUE(store.Entries().empty());
    store.SetInt("powerUpLevel_0", 7);
    // The explicit length 5 covers '1', '2', newline, NUL and 'x'; without it the string would end
    // at the NUL and the test would lose its hardest byte.
    store.SetString("playerCoins", std::string("12\n\0x", 5));
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.dirty());
    store.SetInt("unsaved", 1);  // never saved: must not appear below
  }
  auto again = std::make_unique<FileStore>(nested, &log_);
  EXPECT_EQ(again->GetInt("powerUpLevel_0"), 7);
  EXPECT_EQ(again->GetString("playerCoins"), std::string("12\n\0x", 5));
  EXPECT_FALSE(again->HasKey("unsaved"));
  EXPECT_FALSE(again->dirty());
  EXPECT_FALSE(Exists(nested + ".tmp"));
  EXPECT_TRUE(Exists(nested + ".lock"));
  EXPECT_TRUE(log_.lines().empty());  // a missing file is not worth a warning

  again->DeleteAll();
  EXPECT_TRUE(again->Save());
  // The old store must end before the same path is opened again, or the new one would find it in
  // use.
  again.reset();
  EXPECT_TRUE(FileStore(nested, &log_).Entries().empty());
}

TEST_F(FileStoreTest, DamagedFileIsSetAsideWithOneWarningAndReadablePartsKept) {
  MemoryStore source;
  source.SetInt("prestigeLevel", 4);
  source.SetString("AppVersion", "1.0");
  const std::string text = SerializeStore(source.Entries());
  // Only the tail is cut, so both entries are still whole and can be recovered.
  const std::string damaged = text.substr(0, text.size() - 5);  // checksum cut short
  WriteFile(path_, damaged);
  WriteFile(path_ + ".damaged-1", "an earlier copy");  // must not be overwritten
  const std::string aside = path_ + ".damaged-2";
  {
    FileStore store(path_, &log_);
    EXPECT_TRUE(store.saves());
    EXPECT_EQ(store.GetInt("prestigeLevel"), 4);
    EXPECT_EQ(store.GetString("AppVersion"), "1.0");
    EXPECT_TRUE(store.dirty());  // the clean copy is not on disk yet
    EXPECT_EQ(store.damagedCopyPath(), aside);
    EXPECT_EQ(ReadFile(aside), damaged);
    EXPECT_EQ(ReadFile(path_ + ".damaged-1"), "an earlier copy");
    // The damaged file was moved, not copied: nothing is at the path until Save() below writes the
    // recovered entries.
    EXPECT_FALSE(Exists(path_));

    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].level, LogLevel::Warning);
    // The trailing space matters: the set-aside name begins with path_ too, so a bare path_ would
    // match even if the warning named only the copy.
    EXPECT_NE(log_.lines()[0].text.find(path_ + " "), std::string::npos) << log_.lines()[0].text;
    EXPECT_NE(log_.lines()[0].text.find(aside), std::string::npos) << log_.lines()[0].text;
    EXPECT_TRUE(store.Save());
  }
  // A new log, because log_ already holds the warning from the first opening.
  Log quiet;
  FileStore reloaded(path_, &quiet);
  EXPECT_EQ(reloaded.GetInt("prestigeLevel"), 4);
  EXPECT_TRUE(quiet.lines().empty());
}

// What an attacker or bad luck can leave at the save's path, its lock or its
// temporary files. The game always starts; a path it can't call its own is left
// exactly as it was and nothing is ever written through it.
struct Attack {
  const char* name;
  // Prepares the folder; returns false to skip (a device missing on this machine).
  bool (*plant)(const std::string& dir, const std::string& path);
  FileStore::Status status;
  // An empty message means that no warning at all is expected.
  const char* message;      // in the one warning (and in problem() when not saving)
  // When false, the path is simply not compared.
  bool pathUntouched;       // what is at the path stays as it was (kind and bytes)
  // A leading '/' is taken from the case's folder, anything else is added to the path:
  // ".damaged-1" means save.txt.damaged-1.
  const char* movedAside;   // file that must exist afterwards, "" for none
};

// A plain blocking open for reading would wait here until some writer came along.
bool Fifo(const std::string&, const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }
bool Folder(const std::string&, const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }
bool DevZero(const std::string&, const std::string& path) {
  return Exists("/dev/zero") && ::symlink("/dev/zero", path.c_str()) == 0;
}
bool Huge(const std::string&, const std::string& path) {
  // 3 GB without the disk space: a sparse file.
  WriteFile(path, "EHPREFS 1\n");
  // The LL is needed: 3 << 30 is 3221225472, too big for a 32-bit int.
  return ::truncate(path.c_str(), 3LL << 30) == 0;
}
bool LinkAtLock(const std::string& dir, const std::string& path) {
  WriteFile(dir + "/victim", "not yours");
  return ::symlink((dir + "/victim").c_str(), (path + ".lock").c_str()) == 0;
}
bool LinkAtOldTemporaryName(const std::string& dir, const std::string& path) {
  WriteFile(dir + "/victim", "not yours");
  return ::symlink((dir + "/victim").c_str(), (path + ".tmp").c_str()) == 0;
}
// The first two names belong to this save and must be gone afterwards; the third belongs to
// other.txt and must stay.
bool StaleTemporaryFiles(const std::string& dir, const std::string& path) {
  WriteFile(path + ".tmp-0123456789abcdef", "half a save");
  WriteFile(path + ".tmp", "half an older save");
  WriteFile(dir + "/other.txt.tmp-1", "someone else's");
  return true;
}
bool ParentIsAFile(const std::string& dir, const std::string&) {
  WriteFile(dir + "/sub", "a file where the folder should be");
  return true;
}

const Attack kAttacks[] = {
    {"FIFO at the path", Fifo, FileStore::Status::kUnavailable, "is a FIFO", true, ""},
    {"folder at the path", Folder, FileStore::Status::kUnavailable, "is a folder", true, ""},
    {"link to /dev/zero", DevZero, FileStore::Status::kUnavailable, "is a character device", true, ""},
    {"3 GB file", Huge, FileStore::Status::kSaving, "larger than any save", false, ".damaged-1"},
    {"link planted at the lock", LinkAtLock, FileStore::Status::kUnavailable, "cannot lock", true, ""},
    {"link planted at the old temporary name", LinkAtOldTemporaryName, FileStore::Status::kSaving, "",
     false, ""},
    {"stale temporary files", StaleTemporaryFiles, FileStore::Status::kSaving, "", false, "/other.txt.tmp-1"},
    {"folder cannot be made", ParentIsAFile, FileStore::Status::kUnavailable, "Not a directory", true, ""},
};

// Sums up a path as mode, size and, for small regular files, the bytes. Nothing else is opened, so
// a FIFO can't block it and the 3 GB file isn't read. A link is described as itself: the one to
// /dev/zero has size 9, the length of its target.
std::string Describe(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_mode) + ":" + std::to_string(st.st_size) +
         (S_ISREG(st.st_mode) && st.st_size < 4096 ? ":" + ReadFile(path) : "");
}

TEST_F(FileStoreTest, AttacksOnThePathNeverAbortHangOrWriteThroughIt) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build saves to localStorage; Node's file system has no FIFOs, devices or locks";
#endif
  int n = 0;
  for (const Attack& a : kAttacks) {
    SCOPED_TRACE(a.name);
    const std::string dir = dir_ + "/case" + std::to_string(n++);
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    // This case needs a path one level deeper, so that its parent "sub" is the planted file.
    const std::string path = std::string(a.plant == ParentIsAFile ? dir + "/sub/save.txt" : dir + "/save.txt");
    if (!a.plant(dir, path)) continue;
    // Taken after planting and before the store opens, so it catches changes made by opening as
    // well as by saving.
    const std::string before = Describe(path);
    Log log;
    {
      FileStore store(path, &log);
      EXPECT_EQ(store.status(), a.status);
      EXPECT_EQ(store.saves(), a.status == FileStore::Status::kSaving);
      if (a.message[0] != '\0') {
        ASSERT_EQ(log.WarningCount(), 1u) << "said once";
        EXPECT_NE(log.lines()[0].text.find(a.message), std::string::npos) << log.lines()[0].text;
      } else {
        EXPECT_EQ(log.WarningCount(), 0u);
      }
      if (!store.saves()) {
        EXPECT_NE(store.problem().find(a.message), std::string::npos) << store.problem();
        EXPECT_NE(store.problem().find(path.substr(0, path.rfind('/'))), std::string::npos)
            << "names where: " << store.problem();
      }
      store.SetInt("coins", 5);
      // Save() returns true here even when nothing reaches the disk; saves() and status() are what
      // tell the two apart.
      EXPECT_TRUE(store.Save());  // memory only says nothing more
      EXPECT_EQ(log.WarningCount(), a.message[0] != '\0' ? 1u : 0u);
      if (a.pathUntouched) EXPECT_EQ(Describe(path), before);
    }
    if (a.movedAside[0] != '\0') {
      const std::string aside = a.movedAside[0] == '/' ? dir + a.movedAside : path + a.movedAside;
      EXPECT_TRUE(Exists(aside)) << aside;
    }
    if (Exists(dir + "/victim")) EXPECT_EQ(ReadFile(dir + "/victim"), "not yours");
    EXPECT_FALSE(Exists(path + ".tmp")) << "a stale or planted temporary name is cleaned up";
    EXPECT_FALSE(Exists(path + ".tmp-0123456789abcdef"));
    if (a.status == FileStore::Status::kSaving) {
      // Opened only after the block above has ended the first store, and it must read the 5 from
      // disk.
      FileStore again(path, nullptr);
      EXPECT_EQ(again.GetInt("coins"), 5) << "the save after the attack landed";
    }
  }
}

TEST_F(FileStoreTest, ASecondStoreOnTheSameSaveNeitherMovesNorWritesIt) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build saves to localStorage; Node's file system has no FIFOs, devices or locks";
#endif
  auto first = std::make_unique<FileStore>(path_, &log_);
  first->SetString("playerCoins", "100");
  ASSERT_TRUE(first->Save());
  const std::string saved = ReadFile(path_);

  Log log;
  {
    FileStore second(path_, &log);
    EXPECT_EQ(second.status(), FileStore::Status::kInUse);
    EXPECT_NE(second.problem().find("in use"), std::string::npos) << second.problem();
    ASSERT_EQ(log.WarningCount(), 1u);
    EXPECT_EQ(second.GetString("playerCoins"), "100") << "plays on from what the file holds";
    second.SetString("playerCoins", "999");
    EXPECT_TRUE(second.Save());
    EXPECT_EQ(ReadFile(path_), saved);
  }
  // The second store coming and going must not stop the first from saving.
  first->SetString("playerCoins", "101");
  ASSERT_TRUE(first->Save());
  EXPECT_EQ(FileStore(dir_ + "/other.txt", nullptr).status(), FileStore::Status::kSaving);
  // Assigning directly would build the new store while the old one still held the lock, and it
  // would come up as kInUse.
  first.reset();  // the lock goes with the first store
  first = std::make_unique<FileStore>(path_, &log_);
  EXPECT_EQ(first->status(), FileStore::Status::kSaving);
  EXPECT_EQ(first->GetString("playerCoins"), "101");
}

TEST_F(FileStoreTest, AFolderThatGoesAwayFailsTheSaveUntilItIsBack) {
  const std::string dir = dir_ + "/data";
  FileStore store(dir + "/prefs.txt", &log_);
  ASSERT_TRUE(store.saves());
  store.SetInt("coins", 1);
  ASSERT_TRUE(store.Save());
  ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
  // A regular file now has the folder's name, so the folder can't simply be made again.
  WriteFile(dir, "a file where the folder was");

  log_.TakeLines();
  store.SetInt("coins", 2);
  // Unlike a memory-only store, one that does save reports the failure and stays dirty.
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.dirty());
  ASSERT_EQ(log_.WarningCount(), 1u);
  EXPECT_NE(log_.lines()[0].text.find("Not a directory"), std::string::npos) << log_.lines()[0].text;
  EXPECT_EQ(ReadFile(dir), "a file where the folder was");

  ::unlink(dir.c_str());
  // Nothing is set again before this retry; it relies on the change having stayed pending after
  // the failed save.
  EXPECT_TRUE(store.Save()) << "the folder is made again";
  EXPECT_FALSE(store.dirty());
}

}  // namespace
}  // namespace eh
