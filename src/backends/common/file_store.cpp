#include "backends/common/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/log.h"

namespace eh {

namespace {

std::string ErrnoText(int err) { return std::string(std::strerror(err)); }

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p. 0 once `folder` is a folder, else the errno that stopped it.
int MakeFolders(const std::string& folder) {
  for (std::size_t i = 1; i < folder.size(); ++i) {
    if (folder[i] != '/') continue;
    const std::string part = folder.substr(0, i);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  }
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

const char* KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// What sits at the save's path.
struct SaveFile {
  enum Kind { kAbsent, kText, kNotRegular, kTooLarge, kError } kind = kAbsent;
  int err = 0;              // kError
  std::string text;         // kText
  const char* what = "";    // kNotRegular
  long long size = 0;       // kTooLarge
};

// Reads the save without blocking on a FIFO and without reading more than the cap.
SaveFile ReadSave(const std::string& path) {
  SaveFile f;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    f.kind = errno == ENOENT ? SaveFile::kAbsent : SaveFile::kError;
    f.err = errno;
    return f;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    f.kind = SaveFile::kError;
    f.err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    f.kind = SaveFile::kNotRegular;
    f.what = KindOfFile(st.st_mode);
  } else if (static_cast<unsigned long long>(st.st_size) > FileStore::kMaxFileBytes) {
    f.kind = SaveFile::kTooLarge;
    f.size = static_cast<long long>(st.st_size);
  } else {
    f.kind = SaveFile::kText;
    char buffer[16384];
    while (f.text.size() <= FileStore::kMaxFileBytes) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        f.text.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        f.kind = SaveFile::kError;
        f.err = errno;
        break;
      }
    }
    if (f.kind == SaveFile::kText && f.text.size() > FileStore::kMaxFileBytes) {
      f.kind = SaveFile::kTooLarge;  // it grew while we read it
      f.size = static_cast<long long>(f.text.size());
      f.text.clear();
    }
  }
  ::close(fd);
  return f;
}

// The lock file: created if missing, never through a planted link. 0 with the
// lock held in *fd, EWOULDBLOCK when another program holds it, else the errno.
int TakeLock(const std::string& lockPath, int* fd) {
  *fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
               0600);
  if (*fd < 0) return errno;
  struct stat st;
  int err = ::fstat(*fd, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : EINVAL);
  while (err == 0 && ::flock(*fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // A file system without locks: save without one rather than not at all.
    if (errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS) err = errno;
    break;
  }
  if (err != 0) {
    ::close(*fd);
    *fd = -1;
  }
  return err == EAGAIN ? EWOULDBLOCK : err;
}

// rename() that never replaces an existing `to` (EEXIST instead).
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // The file system cannot do it atomically; the lock keeps our own programs apart.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

uint64_t MixBits(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A new temporary file next to `path`, created exclusively: an existing name
// (a planted link, a file of someone else's) is never opened, only skipped.
int CreateTemporary(const std::string& path, std::string* name) {
  static uint64_t counter = 0;
  int err = EEXIST;
  for (int attempt = 0; attempt < 32 && err == EEXIST; ++attempt) {
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t bits = MixBits(static_cast<uint64_t>(ts.tv_nsec) ^
                                  (static_cast<uint64_t>(::getpid()) << 32) ^ (++counter << 48));
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(bits));
    *name = path + ".tmp-" + suffix;
    const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    err = errno;
  }
  errno = err;
  return -1;
}

// Writes every byte, riding out short writes and signals. 0 or the errno.
int WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 ? errno : EIO;  // a zero-byte write would loop for ever
    }
  }
  return 0;
}

int FsyncRetryingSignals(int fd) {
  // Only EINTR is retried: after any other failure the kernel may have dropped
  // the dirty pages, and a second fsync reporting success would be a lie.
  for (;;) {
    if (::fsync(fd) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

FileStore::FileStore(std::string path, Log* log) : path_(std::move(path)), folder_(ParentFolder(path_)) {
  SetLog(log);
  Open();
}

FileStore::~FileStore() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

void FileStore::Open() {
  if (const int err = MakeFolders(folder_); err != 0) {
    PlayInMemory(Status::kUnavailable, "cannot make the folder " + folder_ + " (" + ErrnoText(err) + ")");
    return;
  }
  const int lockError = TakeLock(path_ + ".lock", &lockFd_);
  SaveFile file = ReadSave(path_);
  if (file.kind == SaveFile::kError) {
    PlayInMemory(Status::kUnavailable, "cannot read " + path_ + " (" + ErrnoText(file.err) +
                                           "); it is left as it is");
    return;
  }
  if (file.kind == SaveFile::kNotRegular) {
    PlayInMemory(Status::kUnavailable, path_ + " is " + file.what + ", not a save; it is left as it is");
    return;
  }
  ParseResult parsed;
  if (file.kind == SaveFile::kText) parsed = ParseStore(file.text);
  if (lockError != 0) {
    // Someone else's file: read what checks out, move nothing, write nothing.
    Load(std::move(parsed.entries), std::move(parsed.lost));
    if (lockError == EWOULDBLOCK) {
      PlayInMemory(Status::kInUse, path_ + " is in use by another running copy of the game");
    } else {
      PlayInMemory(Status::kUnavailable, "cannot lock " + path_ + ".lock (" + ErrnoText(lockError) + ")");
    }
    return;
  }
  RemoveStaleTemporaryFiles();
  if (file.kind == SaveFile::kAbsent) return;  // a first start
  if (file.kind == SaveFile::kTooLarge) {
    Load({}, {LostKeys{}});
    MarkDirty();
    SetAside("larger than any save (" + std::to_string(file.size) + " bytes)", 0);
    return;
  }
  if (parsed.intact) {
    Load(std::move(parsed.entries));
    return;
  }
  const std::size_t kept = parsed.entries.size();
  Load(std::move(parsed.entries), std::move(parsed.lost));
  // What is on disk no longer matches the store: the next save writes a clean file.
  MarkDirty();
  SetAside("damaged (" + parsed.problem + ")", kept);
}

void FileStore::SetAside(const std::string& reason, std::size_t kept) {
  // Keep the damaged copy for inspection under a name nothing else uses.
  int err = EEXIST;
  std::string aside;
  for (int n = 1; n < 10000 && err == EEXIST; ++n) {
    aside = path_ + ".damaged-" + std::to_string(n);
    err = RenameNoReplace(path_, aside);
  }
  const std::string keptText = "kept " + std::to_string(kept) + " readable entries";
  if (err == 0) {
    damagedCopyPath_ = aside;
    Warn("preference store: " + path_ + " is " + reason + "; moved it to " + aside + " and " + keptText);
  } else {
    Warn("preference store: " + path_ + " is " + reason + "; could not move it to " + aside + " (" +
         (err == EEXIST ? std::string("no free name") : ErrnoText(err)) + "); " + keptText);
  }
}

void FileStore::PlayInMemory(Status status, std::string problem) {
  status_ = status;
  problem_ = std::move(problem);
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
  Warn("preference store: " + problem_ + "; progress is kept in memory only and not saved");
}

void FileStore::RemoveStaleTemporaryFiles() {
  // Left by a crash between creating and renaming; only ours can be there while
  // we hold the lock. Unlinking a planted link removes the link, not its target.
  DIR* dir = ::opendir(folder_.c_str());
  if (dir == nullptr) return;
  const std::string base = BaseName(path_);
  const std::string legacy = base + ".tmp";
  const std::string prefix = base + ".tmp-";
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == legacy || name.compare(0, prefix.size(), prefix) == 0) ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

bool FileStore::Persist(const std::string& serialized) {
  if (!saves()) return true;
  std::string tmp;
  auto fail = [&](const char* step, int err, bool removeTmp) {
    if (removeTmp) ::unlink(tmp.c_str());
    Warn("preference store: saving " + path_ + " failed at " + step + " (" + ErrnoText(err) +
         "); the previous file is kept");
    return false;
  };

  MakeFolders(folder_);  // in case the folder went away while the game ran
  const int fd = CreateTemporary(path_, &tmp);
  if (fd < 0) return fail("open", errno, false);
  if (const int err = WriteAll(fd, serialized); err != 0) {
    ::close(fd);
    return fail("write", err, true);
  }
  if (const int err = FsyncRetryingSignals(fd); err != 0) {
    ::close(fd);
    return fail("fsync", err, true);
  }
  if (::close(fd) != 0 && errno != EINTR) return fail("close", errno, true);
  if (::rename(tmp.c_str(), path_.c_str()) != 0) return fail("rename", errno, true);

  // The rename is only durable once the folder's entry is on disk too.
  const int dirFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    const int err = errno;
    Warn("preference store: " + path_ + " was written but its folder could not be opened to "
         "sync (" + ErrnoText(err) + ")");
    return false;
  }
  const int err = FsyncRetryingSignals(dirFd);
  ::close(dirFd);
  // EINVAL: the file system cannot sync folders at all, so there is nothing to wait for.
  if (err != 0 && err != EINVAL) {
    Warn("preference store: " + path_ + " was written but syncing its folder failed (" +
         ErrnoText(err) + ")");
    return false;
  }
  return true;
}

}  // namespace eh
