// LD_PRELOAD fault injector for the file-store tests. It makes chosen calls fail
// with a chosen errno, but only for paths (and the descriptors opened on them)
// whose text contains a marker, so the test runner, the log and everything else
// in the process keep working. Linux/glibc only; single-threaded callers.
//
//   EH_FAULT_OP      write | fsync | dirsync | rename | open | close | read
//                    (fsync: fsync/fdatasync of a file; dirsync: of a folder;
//                     open: an open for writing; read: any other open, as a
//                     file or folder without read permission fails)
//   EH_FAULT_ERRNO   ENOSPC | EIO | EROFS | EDQUOT | EACCES | EINTR | a number
//   EH_FAULT_AFTER   matching calls let through before the first failure (default 0)
//   EH_FAULT_TIMES   failures to inject, then calls pass again (default 0 = for ever)
//   EH_FAULT_MARKER  path substring (default "eh-fault")
//   EH_FAULT_SHORT   1: a failing write first writes half its bytes for real and
//                    returns that count; the next write on the descriptor fails
//
// A test reads eh_fault_injected() and eh_fault_seen() (weak symbols on its side)
// to prove the fault fired where it meant it to, and calls eh_fault_clear() to
// end the fault.
#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE 1
#endif
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

enum Op { kNone = -1, kWrite, kFsync, kDirsync, kRename, kOpen, kClose, kRead, kOpCount };
const char* const kOpNames[kOpCount] = {"write", "fsync", "dirsync", "rename", "open", "close", "read"};

constexpr int kMaxFd = 4096;
// Per descriptor: 0 = not ours, 1 = a marked file open for writing, 2 = a marked
// folder, 3 = a marked file whose next write fails (after a short write).
unsigned char gFdKind[kMaxFd];

struct Config {
  bool loaded = false;
  Op op = kNone;
  int err = 0;
  long after = 0;
  long times = 0;
  bool shortWrite = false;
  char marker[256] = "eh-fault";
};
Config gConfig;
long gSeen[kOpCount];
long gInjected;
bool gCleared;

int ErrnoByName(const char* text) {
  static const struct {
    const char* name;
    int value;
  } kNames[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EROFS", EROFS}, {"EDQUOT", EDQUOT},
                {"EACCES", EACCES}, {"EINTR", EINTR},   {"EPERM", EPERM}, {"EINVAL", EINVAL},
                {"EFBIG", EFBIG},   {"ENOENT", ENOENT}};
  for (const auto& n : kNames) {
    if (strcmp(text, n.name) == 0) return n.value;
  }
  char* end = nullptr;
  const long v = strtol(text, &end, 10);
  return (end != text && *end == '\0' && v > 0) ? static_cast<int>(v) : EIO;
}

const Config& Conf() {
  if (gConfig.loaded) return gConfig;
  gConfig.loaded = true;
  if (const char* op = getenv("EH_FAULT_OP")) {
    for (int i = 0; i < kOpCount; ++i) {
      if (strcmp(op, kOpNames[i]) == 0) gConfig.op = static_cast<Op>(i);
    }
  }
  const char* err = getenv("EH_FAULT_ERRNO");
  gConfig.err = ErrnoByName(err != nullptr ? err : "EIO");
  if (const char* after = getenv("EH_FAULT_AFTER")) gConfig.after = strtol(after, nullptr, 10);
  if (const char* times = getenv("EH_FAULT_TIMES")) gConfig.times = strtol(times, nullptr, 10);
  if (const char* s = getenv("EH_FAULT_SHORT")) gConfig.shortWrite = strcmp(s, "1") == 0;
  if (const char* marker = getenv("EH_FAULT_MARKER")) {
    if (marker[0] != '\0' && strlen(marker) < sizeof gConfig.marker) {
      strcpy(gConfig.marker, marker);
    }
  }
  return gConfig;
}

bool Marked(const char* path) { return path != nullptr && strstr(path, Conf().marker) != nullptr; }

// Counts a matching call and says whether it is to fail (errno already set).
bool ShouldFail(Op op) {
  const Config& c = Conf();
  const long index = gSeen[op]++;
  if (c.op != op || gCleared) return false;
  if (index < c.after) return false;
  if (c.times > 0 && gInjected >= c.times) return false;
  ++gInjected;
  errno = c.err;
  return true;
}

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int KindOf(int fd) { return (fd >= 0 && fd < kMaxFd) ? gFdKind[fd] : 0; }

// Write access, not mere creation: a lock file is created read-only.
bool OpensForWriting(int flags) { return (flags & (O_WRONLY | O_RDWR | O_TRUNC)) != 0; }

// Files opened only for reading stay unmarked.
void Remember(int fd, const char* path, int flags) {
  if (fd < 0 || fd >= kMaxFd) return;
  gFdKind[fd] = 0;
  if (!Marked(path)) return;
  struct stat st;
  const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  if (folder) {
    gFdKind[fd] = 2;
  } else if (OpensForWriting(flags)) {
    gFdKind[fd] = 1;
  }
}

mode_t ModeArg(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

// One body for every open flavour; opens for reading fail only under "read".
template <class Call>
int OpenCommon(const char* path, int flags, Call real) {
  if (Marked(path) && ShouldFail(OpensForWriting(flags) ? kOpen : kRead)) return -1;
  const int fd = real();
  Remember(fd, path, flags);
  return fd;
}

int SyncCommon(int fd, const char* name) {
  using Fn = int (*)(int);
  static Fn realFsync = Real<Fn>("fsync");
  static Fn realFdatasync = Real<Fn>("fdatasync");
  const int kind = KindOf(fd);
  if (kind != 0 && ShouldFail(kind == 2 ? kDirsync : kFsync)) return -1;
  return (strcmp(name, "fsync") == 0 ? realFsync : realFdatasync)(fd);
}

}  // namespace

extern "C" {

// Injected failures so far, over every operation.
long eh_fault_injected(void) { return gInjected; }

// From now on every call passes: the disk is "fixed".
void eh_fault_clear(void) { gCleared = true; }

// Marked calls of `op` seen so far (failed or not); -1 for an unknown name.
long eh_fault_seen(const char* op) {
  for (int i = 0; i < kOpCount; ++i) {
    if (strcmp(op, kOpNames[i]) == 0) return gSeen[i];
  }
  return -1;
}

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  using Fn = int (*)(const char*, int, ...);
  static Fn real = Real<Fn>("open");
  return OpenCommon(path, flags, [&] { return real(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  using Fn = int (*)(const char*, int, ...);
  static Fn real = Real<Fn>("open64");
  return OpenCommon(path, flags, [&] { return real(path, flags, mode); });
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  using Fn = int (*)(int, const char*, int, ...);
  static Fn real = Real<Fn>("openat");
  return OpenCommon(path, flags, [&] { return real(dirfd, path, flags, mode); });
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeArg(flags, ap);
  va_end(ap);
  using Fn = int (*)(int, const char*, int, ...);
  static Fn real = Real<Fn>("openat64");
  return OpenCommon(path, flags, [&] { return real(dirfd, path, flags, mode); });
}

int creat(const char* path, mode_t mode) {
  return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

ssize_t write(int fd, const void* buf, size_t count) {
  using Fn = ssize_t (*)(int, const void*, size_t);
  static Fn real = Real<Fn>("write");
  const int kind = KindOf(fd);
  if (kind == 3) {
    gFdKind[fd] = 1;
    errno = gConfig.err;
    return -1;
  }
  if (kind != 0 && ShouldFail(kWrite)) {
    if (gConfig.shortWrite && count > 1) {
      const int err = errno;
      const ssize_t n = real(fd, buf, count / 2);
      if (n > 0) {
        gFdKind[fd] = 3;
        return n;
      }
      errno = err;
    }
    return -1;
  }
  return real(fd, buf, count);
}

int fsync(int fd) { return SyncCommon(fd, "fsync"); }
int fdatasync(int fd) { return SyncCommon(fd, "fdatasync"); }

int close(int fd) {
  using Fn = int (*)(int);
  static Fn real = Real<Fn>("close");
  const int kind = KindOf(fd);
  if (kind != 0) gFdKind[fd] = 0;
  // Like NFS: the descriptor is gone either way, only the report differs.
  const int rc = real(fd);
  if (kind != 0 && rc == 0 && ShouldFail(kClose)) return -1;
  return rc;
}

int rename(const char* from, const char* to) {
  using Fn = int (*)(const char*, const char*);
  static Fn real = Real<Fn>("rename");
  if ((Marked(from) || Marked(to)) && ShouldFail(kRename)) return -1;
  return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  using Fn = int (*)(int, const char*, int, const char*);
  static Fn real = Real<Fn>("renameat");
  if ((Marked(from) || Marked(to)) && ShouldFail(kRename)) return -1;
  return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  using Fn = int (*)(int, const char*, int, const char*, unsigned int);
  static Fn real = Real<Fn>("renameat2");
  if ((Marked(from) || Marked(to)) && ShouldFail(kRename)) return -1;
  return real(fromDir, from, toDir, to, flags);
}

}  // extern "C"
