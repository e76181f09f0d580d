/*
 * Finds the save file in the data folder, then writes its code out or replaces its contents from a
 * code. Both directions open the file through a FileStore, and ReportWarnings passes on what the
 * store logged while opening. Import decodes the whole input before it opens the store, so a
 * refused code never reaches the save. Failures go through Fail to stderr with status 1, which
 * leaves stdout to the code alone.
 */
#include "save_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "backends/common/file_store.h"
#include "backends/desktop/desktop.h"
#include "platform/log.h"
#include "state/save_transfer.h"

namespace eh::desktop {
namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "horizon: %s\n", why.c_str());
  return 1;
}

bool ReadAll(const std::string& path, std::string* text) {
  std::stringstream s;
  if (path == "-") {
    s << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // An empty file sets only the failbit of `s`, so it still returns true with empty text, and
    // ReadImportCode judges it.
    s << in.rdbuf();
  }
  *text = s.str();
  return true;
}

std::string OneLine(std::string text) {
  // The replacement holds no newline, so searching again from the same place ends: "a\nb" becomes
  // "a, b".
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, ", ");
  return text;
}

// Opening a save the program may write (a damaged file set aside, say) warns
// on stderr, and so does everything after; a save it can't write gets the
// caller's one line instead of the store's own warning.
void ReportWarnings(const FileStore& store, Log* log) {
  if (!store.saves()) return;
  for (const LogLine& line : log->lines()) {
    if (line.level == LogLevel::Warning) std::fprintf(stderr, "[warning] %s\n", line.text.c_str());
  }
  SendWarningsToStderr(log);
}

int Export(const std::string& savePath, const std::string& out) {
  struct stat st {};
  // Checked before the store opens, so a missing file gets its own message.
  if (stat(savePath.c_str(), &st) != 0) return Fail("no save to export at " + savePath);
  Log log;
  FileStore store(savePath, &log);
  ReportWarnings(store, &log);
  // An export only reads, so it doesn't ask for saves() as Import does.
  if (store.status() == FileStore::Status::kUnavailable) return Fail(store.problem());
  const std::string code = ExportSaveCode(store);
  if (out == "-") {
    std::printf("%s\n", code.c_str());
    return 0;
  }
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  f << code << "\n";
  // A failed open or write leaves the stream failed too, so this one test covers opening, writing
  // and flushing.
  if (!f.flush()) return Fail("cannot write " + out);
  std::fprintf(stderr, "horizon: the save's code (%zu characters) is in %s\n", code.size(), out.c_str());
  return 0;
}

int Import(const std::string& savePath, const std::string& in) {
  std::string text;
  if (!ReadAll(in, &text)) return Fail("cannot read " + in);
  std::vector<PreferenceStore::Entry> entries;
  std::string error;
  if (!ReadImportCode(text, &entries, &error)) return Fail(error);
  Log log;
  FileStore store(savePath, &log);
  ReportWarnings(store, &log);
  if (!store.saves()) return Fail(store.problem() + "; the save is unchanged");
  if (!ReplaceStore(store, entries, &error)) return Fail(error);
  std::fprintf(stderr, "horizon: imported the save: %s\n",
               OneLine(DescribeSave(SummarizeSave(entries), ".")).c_str());
  return 0;
}

}  // namespace

int RunSaveFileFlag(const Flags& flags) {
  std::string dir = flags.dataDir;
  if (dir.empty()) dir = DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (dir.empty()) return Fail("no data folder: set HOME or pass --data-dir DIR");
  const std::string savePath = dir + "/save.txt";
  // An empty export path means import, so the caller must have set one of the two.
  return flags.exportSavePath.empty() ? Import(savePath, flags.importSavePath)
                                      : Export(savePath, flags.exportSavePath);
}

}  // namespace eh::desktop
