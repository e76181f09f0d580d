// Helpers for the fault tests: what the LD_PRELOAD shim (tests/fault/shim) was
// told to break, what it has broken so far, and small file utilities. Without
// the shim every query reads as "nothing injected", so the same tests run as
// the fault-free control.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

extern "C" {
// Defined by the shim when it is preloaded; null otherwise.
long eh_fault_injected(void) __attribute__((weak));
long eh_fault_seen(const char* op) __attribute__((weak));
void eh_fault_clear(void) __attribute__((weak));
}

namespace eh::fault {

// The operation the shim fails ("" when there is no shim or no fault).
inline std::string FaultOp() {
  const char* op = std::getenv("EH_FAULT_OP");
  return (eh_fault_injected != nullptr && op != nullptr) ? std::string(op) : std::string();
}

inline bool ShimActive() { return !FaultOp().empty(); }

inline long Injected() { return eh_fault_injected != nullptr ? eh_fault_injected() : 0; }

inline long Seen(const char* op) { return eh_fault_seen != nullptr ? eh_fault_seen(op) : 0; }

inline void ClearFault() {
  if (eh_fault_clear != nullptr) eh_fault_clear();
}

// strerror text of the injected errno, as the store's warning quotes it.
inline std::string FaultErrnoText() {
  static const struct {
    const char* name;
    int value;
  } kNames[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EROFS", EROFS}, {"EACCES", EACCES}};
  const char* name = std::getenv("EH_FAULT_ERRNO");
  if (name == nullptr) return "";
  for (const auto& n : kNames) {
    if (std::strcmp(name, n.name) == 0) return std::strerror(n.value);
  }
  return "";
}

// True when the failing step comes before the rename, so the old file must be
// byte for byte what it was. After the rename (the folder's sync) the new file
// is already in place: complete, but not known to be durable. (The close rows
// fail the temporary file's close; a failing flush never gets further.)
inline bool FaultIsBeforeRename() {
  const std::string op = FaultOp();
  return op == "open" || op == "write" || op == "fsync" || op == "rename" || op == "close";
}

// A fresh folder whose path holds the shim's marker; removed with its contents.
class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/eh-fault-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// True when `folder` holds a file store's temporary file ("<name>.tmp-...").
inline bool HasTemporaryFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strstr(e->d_name, ".tmp") != nullptr) found = true;
  }
  ::closedir(dir);
  return found;
}

}  // namespace eh::fault
