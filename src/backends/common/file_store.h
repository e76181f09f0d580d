// The preference store kept in one file (desktop program and simulator). POSIX only.
//
// A save writes a new temporary file of a unique name in the same folder
// (created exclusively, so nothing planted there is followed), syncs it,
// renames it over the file and syncs the folder: a crash at any moment leaves
// either the old or the new contents. While the store lives it holds a lock on
// "<path>.lock", so a second program on the same save cannot interleave its
// writes with ours.
//
// Opening never aborts and never hangs, whatever sits at the path:
//  - no file: an empty store that saves;
//  - a damaged file, or one larger than any save (kMaxFileBytes): set aside as
//    "<path>.damaged-<N>" (every byte kept for inspection), and the store saves
//    a clean file of what could still be read;
//  - a path that cannot be read (permissions, I/O error), that is not a regular
//    file (folder, device, FIFO), whose folder cannot be made, or whose lock
//    another program holds: left alone. The store then keeps its contents in
//    memory only (starting from what could be read, if anything) and never writes
//    to disk; `problem()` says why, and one warning is logged.
#pragma once

#include <cstddef>
#include <string>

#include "platform/prefs.h"

namespace eh {

class FileStore : public PreferenceStore {
 public:
  enum class Status {
    kSaving,       // the file is this store's: every Save writes it
    kInUse,        // another program holds the save's lock; memory only
    kUnavailable,  // the path can't be read, isn't a file, or its folder can't be made; memory only
  };
  // A save is a few hundred bytes; a larger file is not one of ours.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

  // Opens and loads `path` at once. `log` may be null; not owned.
  FileStore(std::string path, Log* log);
  // Releases the lock.
  ~FileStore() override;
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] Status status() const { return status_; }
  // True while saves reach the file.
  [[nodiscard]] bool saves() const { return status_ == Status::kSaving; }
  // Why progress is not saved, one sentence naming the path and the error;
  // empty while it is.
  [[nodiscard]] const std::string& problem() const { return problem_; }
  // Where a damaged file was moved at construction; empty when none was.
  [[nodiscard]] const std::string& damagedCopyPath() const { return damagedCopyPath_; }
  // problem() while saves don't reach the file.
  [[nodiscard]] std::string unsavedReason() const override { return saves() ? std::string() : problem_; }

 protected:
  // Writes the file as described above; false (one warning logged) on any failure,
  // leaving the previous file in place. Memory only: keeps nothing, returns true.
  bool Persist(const std::string& serialized) override;

 private:
  struct Loaded;
  void Open();
  void SetAside(const std::string& reason, std::size_t kept);
  void PlayInMemory(Status status, std::string problem);
  void RemoveStaleTemporaryFiles();

  std::string path_;
  std::string folder_;
  Status status_ = Status::kSaving;
  std::string problem_;
  std::string damagedCopyPath_;
  int lockFd_ = -1;
};

}  // namespace eh
