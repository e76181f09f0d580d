#include "backends/common/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// mkdir -p; a component that exists (as anything) is left to the later open to judge.
void MakeFolders(const std::string& folder) {
  if (folder.empty() || folder == "." || folder == "/") return;
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') {
      const std::string part = folder.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return;
    }
  }
}

// Reads the whole file. Returns 0 on success, else the errno of the failure.
int ReadWholeFile(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  out->clear();
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out->append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int err = errno;
      ::close(fd);
      return err;
    }
  }
  ::close(fd);
  return 0;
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

FileStore::FileStore(std::string path, Log* log) : path_(std::move(path)) {
  SetLog(log);
  LoadFile();
}

void FileStore::LoadFile() {
  std::string text;
  const int readError = ReadWholeFile(path_, &text);
  // No file (or no folder) yet: a first start.
  if (readError == ENOENT || readError == ENOTDIR) return;

  ParseResult parsed;
  std::string reason;
  if (readError != 0) {
    reason = "unreadable (" + ErrnoText(readError) + ")";
  } else {
    parsed = ParseStore(text);
    if (parsed.intact) {
      Load(std::move(parsed.entries));
      return;
    }
    reason = "damaged (" + parsed.problem + ")";
  }

  // Keep the damaged copy for inspection under a name nothing else uses.
  std::string aside;
  for (int n = 1; n < 100000; ++n) {
    std::string candidate = path_ + ".damaged-" + std::to_string(n);
    if (!PathExists(candidate)) {
      aside = std::move(candidate);
      break;
    }
  }
  const std::size_t kept = parsed.entries.size();
  Load(std::move(parsed.entries));
  // What is on disk no longer matches the store: the next save writes a clean file.
  MarkDirty();

  if (!aside.empty() && ::rename(path_.c_str(), aside.c_str()) == 0) {
    damagedCopyPath_ = aside;
    Warn("preference store: " + path_ + " is " + reason + "; moved it to " + aside +
         " and kept " + std::to_string(kept) + " readable entries");
  } else {
    const std::string why = aside.empty() ? std::string("no free name") : ErrnoText(errno);
    Warn("preference store: " + path_ + " is " + reason + "; could not move it to " +
         (aside.empty() ? path_ + ".damaged-<N>" : aside) + " (" + why + "); kept " +
         std::to_string(kept) + " readable entries");
  }
}

bool FileStore::Persist(const std::string& serialized) {
  const std::string folder = ParentFolder(path_);
  const std::string tmp = path_ + ".tmp";
  MakeFolders(folder);

  auto fail = [&](const char* step, int err, bool removeTmp) {
    if (removeTmp) ::unlink(tmp.c_str());
    Warn("preference store: saving " + path_ + " failed at " + step + " (" + ErrnoText(err) +
         "); the previous file is kept");
    return false;
  };

  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
