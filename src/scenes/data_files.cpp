// Reading the data files under assets/ into one JSON document, and editing
// that document before it is converted (--set).
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/data_reader.h"
#include "scenes/scenes.h"

namespace eh {

using nlohmann::json;

const char* DefaultAssetsDir() {
  if (const char* env = std::getenv("EH_ASSETS"); env && *env) return env;
#ifdef EH_ASSETS_DIR
  return EH_ASSETS_DIR;
#else
  return "assets";
#endif
}

bool ReadGameData(const std::string& assetsDir, json* out, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(assetsDir, ec)) {
    if (error) *error = assetsDir + ": not a folder of data files";
    return false;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(assetsDir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  json doc = json::object();
  for (const auto& path : files) {
    std::ifstream in(path);
    const std::string shown = "assets/" + path.filename().string();
    if (!in) {
      if (error) *error = shown + ": cannot be read";
      return false;
    }
    json file = json::parse(in, nullptr, false, /*ignore_comments=*/true);
    if (file.is_discarded()) {
      // Parse again with exceptions to get the position of the fault.
      in.clear();
      in.seekg(0);
      try {
        const json again = json::parse(in, nullptr, true, true);
        (void)again;
      } catch (const json::parse_error& e) {
        if (error) *error = shown + ": not valid JSON (" + e.what() + ")";
        return false;
      }
      if (error) *error = shown + ": not valid JSON";
      return false;
    }
    doc[path.stem().string()] = std::move(file);
  }
  if (out) *out = std::move(doc);
  return true;
}

bool SetGameDataValue(json& doc, const std::string& dottedPath, const json& value, std::string* error) {
  json* node = &doc;
  std::stringstream ss(dottedPath);
  std::string part;
  std::string walked;
  std::vector<std::string> parts;
  while (std::getline(ss, part, '.')) parts.push_back(part);
  if (parts.empty()) {
    if (error) *error = "empty path";
    return false;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    walked += (walked.empty() ? "" : ".") + p;
    const bool numeric = !p.empty() && p.find_first_not_of("0123456789") == std::string::npos;
    json* next = nullptr;
    if (node->is_array() && numeric) {
      size_t index = 0;
      const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), index);
      // An index too large for any number type is past the end like any other.
      if (ec == std::errc() && end == p.data() + p.size() && index < node->size()) next = &(*node)[index];
    } else if (node->is_object() && node->contains(p)) {
      next = &(*node)[p];
    }
    if (!next) {
      if (error) *error = dottedPath + ": no value at " + walked;
      return false;
    }
    node = next;
  }
  if (JsonDeeperThan(value, kMaxValueDepth)) {
    if (error) *error = dottedPath + ": the value nests deeper than " + std::to_string(kMaxValueDepth) + " levels";
    return false;
  }
  *node = value;
  return true;
}

bool LoadGameData(const std::string& assetsDir, GameData* out, std::string* error) {
  json doc;
  if (!ReadGameData(assetsDir, &doc, error)) return false;
  return CheckGameData(doc, out, error);
}

}  // namespace eh
