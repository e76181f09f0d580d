// OWN_MAIN
// Kills a process that keeps saving a file store at random moments and checks
// that every kill leaves a whole snapshot behind: never a mix of two saves,
// never nothing once a save had landed, never older than the last confirmed save.
//
//   store_crash_test [--trials N] [--seed S] [gtest flags]

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "backends/common/file_store.h"
#include "platform/log.h"

namespace eh {
namespace {

int gTrials = 200;
uint32_t gSeed = 0;

constexpr int kKeys = 12;

std::string KeyName(int k) { return "key_" + std::to_string(k); }

// Long enough that a save spans several writes' worth of bytes.
std::string LongValue(int counter) {
  std::string s;
  const std::string piece = "<" + std::to_string(counter) + ">\n";
  while (s.size() < 48 * 1024) s += piece;
  return s;
}

// The child: continues from whatever is on disk and saves counter+1, counter+2, ...,
// reporting each successful save's counter on `ackFd`. Never returns.
[[noreturn]] void SaveForever(const std::string& path, int ackFd) {
  FileStore store(path, nullptr);
  int counter = store.GetInt("counter", 0);
  for (;;) {
    ++counter;
    store.SetInt("counter", counter);
    for (int k = 0; k < kKeys; ++k) store.SetInt(KeyName(k), counter);
    store.SetString("long", LongValue(counter));
    if (!store.Save()) _exit(3);
    if (::write(ackFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) _exit(4);
  }
}

// Empty string when the store on disk is one whole snapshot no older than `confirmed`
// (and at most one save newer); otherwise what is wrong.
std::string CheckSnapshot(const std::string& path, int confirmed, int* counterOut) {
  Log log;
  FileStore store(path, &log);
  if (!log.lines().empty()) return "load logged: " + log.lines()[0].text;
  if (!store.damagedCopyPath().empty()) return "file was set aside";
  const int counter = store.GetInt("counter", 0);
  *counterOut = counter;
  if (counter == 0) {
    if (confirmed > 0) return "empty store after save " + std::to_string(confirmed);
    return store.Entries().empty() ? "" : "entries without a counter";
  }
  if (counter < confirmed || counter > confirmed + 1) {
    return "counter " + std::to_string(counter) + " but last confirmed save " +
           std::to_string(confirmed);
  }
  for (int k = 0; k < kKeys; ++k) {
    if (store.GetInt(KeyName(k), -1) != counter) {
      return KeyName(k) + " = " + std::to_string(store.GetInt(KeyName(k), -1)) +
             " in snapshot " + std::to_string(counter);
    }
  }
  if (store.GetString("long") != LongValue(counter)) return "long value from another save";
  if (store.Entries().size() != kKeys + 2) return "unexpected entry count";
  return "";
}

TEST(StoreCrashTest, EveryKillLeavesOneWholeSnapshot) {
  char pattern[] = "/tmp/eh_store_crash_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string path = dir + "/prefs.txt";

  std::mt19937 rng(gSeed);
  // Mostly short lives so kills land in every phase of a save, some long ones too.
  std::uniform_int_distribution<int> shortDelay(0, 3000);
  std::uniform_int_distribution<int> longDelay(0, 40000);

  int failures = 0;
  int confirmed = 0;
  int lastCounter = 0;
  for (int trial = 0; trial < gTrials; ++trial) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(path, fds[1]);
    }
    ::close(fds[1]);
    const int delayUs = (trial % 5 == 4) ? longDelay(rng) : shortDelay(rng);
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      ADD_FAILURE() << "trial " << trial << ": child ended on its own, status " << status;
      ++failures;
    }
    // Every counter acknowledged before the kill; the pipe's end is closed now.
    int acked = 0;
    while (::read(fds[0], &acked, sizeof acked) == static_cast<ssize_t>(sizeof acked)) {
      confirmed = acked;
    }
    ::close(fds[0]);

    int counter = 0;
    const std::string problem = CheckSnapshot(path, confirmed, &counter);
    if (!problem.empty()) {
      ADD_FAILURE() << "trial " << trial << " (killed after " << delayUs << " us): " << problem;
      ++failures;
    }
    if (counter < lastCounter) {
      ADD_FAILURE() << "trial " << trial << ": went back from " << lastCounter << " to " << counter;
      ++failures;
    }
    lastCounter = counter;
    confirmed = counter;  // the next child continues from what is on disk
  }
  std::printf("store crash test: %d trials, %d failures, %d saves landed, seed %u\n", gTrials,
              failures, lastCounter, gSeed);
  EXPECT_GT(lastCounter, 0) << "no save ever landed: the kills came too early";
  const std::string cmd = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
}  // namespace eh

int main(int argc, char** argv) {
  eh::gSeed = static_cast<uint32_t>(std::time(nullptr));
  // Take our own flags out before GoogleTest sees the rest.
  std::vector<char*> rest;
  rest.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--trials" || arg == "--seed") && i + 1 < argc) {
      const long value = std::strtol(argv[++i], nullptr, 10);
      if (arg == "--trials") {
        eh::gTrials = value > 0 ? static_cast<int>(value) : 1;
      } else {
        eh::gSeed = static_cast<uint32_t>(value);
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  ::testing::InitGoogleTest(&restCount, rest.data());
  return RUN_ALL_TESTS();
}
