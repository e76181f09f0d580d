// The preference store kept in one file (desktop program and simulator).
// A save writes "<path>.tmp", syncs it, renames it over the file and syncs the
// folder, so a crash at any moment leaves either the old or the new contents.
// A damaged file is set aside as "<path>.damaged-<N>" and the store starts from
// what could still be read. POSIX only.
#pragma once

#include <string>

#include "platform/prefs.h"

namespace eh {

class FileStore : public PreferenceStore {
 public:
  // Loads `path` at once (missing file = empty store). `log` may be null; not owned.
  FileStore(std::string path, Log* log);

  [[nodiscard]] const std::string& path() const { return path_; }
  // Where a damaged file was moved at construction; empty when none was.
  [[nodiscard]] const std::string& damagedCopyPath() const { return damagedCopyPath_; }

 protected:
  // Writes the file as described above; false (one warning logged) on any failure,
  // leaving the previous file in place.
  bool Persist(const std::string& serialized) override;

 private:
  void LoadFile();
  std::string path_;
  std::string damagedCopyPath_;
};

}  // namespace eh
