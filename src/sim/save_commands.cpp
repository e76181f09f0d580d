// The scenario's save code commands: export, import and clipboard.
#include <fstream>
#include <sstream>

#include "platform/app_bridge.h"
#include "sim/runner.h"
#include "state/save_transfer.h"

namespace eh::sim {
namespace {

bool ReadFile(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

}  // namespace

bool ScenarioRunner::ExecSaveCode(const Command& c, std::string* error) {
  if (c.kind == CommandKind::Export) {
    // A game in play exports as the options screen does.
    const std::string code =
        host_.running() ? ExportPlayedSave(host_.store(), host_.Now()) : ExportSaveCode(host_.store());
    if (c.text.empty()) {
      out_ << nlohmann::json{{"saveCode", code}}.dump() << "\n";
      out_.flush();
      return true;
    }
    std::ofstream f(c.text, std::ios::binary | std::ios::trunc);
    f << code << "\n";
    if (!f.flush()) {
      *error = "cannot write " + c.text;
      return false;
    }
    return true;
  }
  std::string text = c.text;
  if (c.integer == 0 && !ReadFile(c.text, &text, error)) return false;
  if (c.kind == CommandKind::Clipboard) {
    AppBridge* bridge = host_.appBridge();
    if (!bridge || !bridge->CopyText(text)) {
      *error = "no clipboard to put the text on";
      return false;
    }
    return true;
  }
  // Import: the whole save replaced and flushed, then a running game starts
  // again from it as the options screen's import does.
  std::vector<PreferenceStore::Entry> entries;
  if (!ReadImportCode(text, &entries, error) || !ReplaceStore(host_.store(), entries, error)) return false;
  if (host_.running()) host_.Launch();
  return true;
}

}  // namespace eh::sim
