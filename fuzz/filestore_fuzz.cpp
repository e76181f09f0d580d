// The file store's load: the first byte picks what sits at the save's path
// (a file of the remaining bytes, the same grown past the size cap, a folder,
// a FIFO, a link to /dev/zero or to nowhere, a planted link at the old
// temporary name, a stale temporary file, or the save held by another store),
// the rest are the file's bytes. Never crashes or hangs; the status fits what
// was there; a file is loaded exactly as the parser reads it; anything that is
// not the store's own is left as it was; the next save of a saving store loads
// back intact.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "backends/common/file_store.h"
#include "fuzz_check.h"
#include "platform/prefs.h"

namespace {

void RemoveFolder();

// In memory where the machine has /dev/shm: the store syncs every file it
// writes. Removed at exit (never destroyed, so the exit handler can name it).
const std::string& Folder() {
  static const std::string* folder = [] {
    struct stat st;
    std::string pattern = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    pattern += "/eh_fuzz_filestore_XXXXXX";
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    std::atexit(RemoveFolder);
    return new std::string(pattern);
  }();
  return *folder;
}

// Empties `dir` (made if missing). What an input leaves is flat: files, links,
// FIFOs and at most one empty folder (the save's path), so no recursion is needed.
void Clear(const std::string& dir) {
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (::unlinkat(::dirfd(d), e->d_name, 0) != 0) {
        FUZZ_CHECK(::unlinkat(::dirfd(d), e->d_name, AT_REMOVEDIR) == 0, "cannot remove %s/%s", dir.c_str(),
                   e->d_name);
      }
    }
    ::closedir(d);
    return;
  }
  FUZZ_CHECK(::mkdir(dir.c_str(), 0755) == 0, "cannot make %s", dir.c_str());
}

void RemoveFolder() {
  const std::string dir = Folder() + "/d";
  Clear(dir);
  ::rmdir(dir.c_str());
  ::rmdir(Folder().c_str());
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Kind(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "none";
  return std::to_string(st.st_mode & S_IFMT) + ":" + std::to_string(st.st_size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string dir = Folder() + "/d";
  Clear(dir);
  const std::string path = dir + "/save.txt";
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int what = data[0] % 8;
  std::unique_ptr<eh::FileStore> holder;
  switch (what) {
    case 0: Write(path, bytes); break;
    case 1: Write(path, bytes); (void)::truncate(path.c_str(), eh::FileStore::kMaxFileBytes + 1 + bytes.size()); break;
    case 2: ::mkdir(path.c_str(), 0755); break;
    case 3: ::mkfifo(path.c_str(), 0600); break;
    case 4: (void)::symlink(bytes.size() % 2 ? "/dev/zero" : "/nowhere/at/all", path.c_str()); break;
    case 5: Write(path, bytes); Write(dir + "/victim", "v"); (void)::symlink("victim", (path + ".tmp").c_str()); break;
    case 6: Write(path, bytes); Write(path + ".tmp-00", bytes); break;
    default: Write(path, bytes); holder = std::make_unique<eh::FileStore>(path, nullptr); break;
  }
  const std::string before = Kind(path);  // after the holder's load
  eh::FileStore store(path, nullptr);
  const bool foreign = what == 2 || what == 3 || (what == 4 && bytes.size() % 2 == 1);
  if (foreign) {
    FUZZ_CHECK(store.status() == eh::FileStore::Status::kUnavailable, "a non-file was taken (kind %d)", what);
  } else if (what == 7) {
    FUZZ_CHECK(store.status() == eh::FileStore::Status::kInUse, "a held save was taken");
  } else {
    FUZZ_CHECK(store.saves(), "a save file was refused: %s", store.problem().c_str());
  }
  // The holder of case 7 read the file first (and set it aside if it was damaged).
  const bool fileLeft = what != 7 || holder->damagedCopyPath().empty();
  if ((what == 0 || what == 5 || what == 6 || what == 7) && !bytes.empty()) {
    const eh::ParseResult parsed = eh::ParseStore(bytes);
    const size_t expected = fileLeft ? parsed.entries.size() : 0;
    FUZZ_CHECK(store.Entries().size() == expected, "kept %zu of %zu entries", store.Entries().size(), expected);
    if (what != 7) {
      FUZZ_CHECK(parsed.intact == store.damagedCopyPath().empty(), "intact %d but set aside \"%s\"",
                 parsed.intact, store.damagedCopyPath().c_str());
    }
  }
  if (what == 1) FUZZ_CHECK(!store.damagedCopyPath().empty(), "an oversized file was not set aside");
  store.SetInt("fuzz", 1);
  FUZZ_CHECK(store.Save(), "a save failed");
  if (!store.saves()) {
    FUZZ_CHECK(Kind(path) == before, "a path the store does not own was changed");
  } else {
    const eh::ParseResult again = [&] {
      std::ifstream in(path, std::ios::binary);
      return eh::ParseStore(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }();
    FUZZ_CHECK(again.intact, "the save does not load back: %s", again.problem.c_str());
  }
  if (what == 5) {
    std::ifstream in(dir + "/victim");
    std::string v;
    in >> v;
    FUZZ_CHECK(v == "v", "the planted link was followed");
  }
  return 0;
}
