// Reading the data files under assets/ into one JSON document, editing that
// document before it is converted (--set), and turning it (or its packed form)
// into what the checker reads.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scenes/data_reader.h"
#include "scenes/scenes.h"

namespace eh {

using nlohmann::json;

// ReadGameData turns the files into one JSON document, SetGameDataValue can replace single values
// in it, and CheckGameData converts it to DataValue for the checker in data_reader.cpp.
// LoadGameData does the read and the check with no edit between them. CheckPackedGameData reaches
// the same checker from packed bytes, with no JSON document. Each step that can fail returns false
// and writes its reason through an error pointer that may be null. DefaultAssetsDir takes
// EH_ASSETS when it is set and not empty, then the folder compiled in, then "assets" relative to
// the working directory.
const char* DefaultAssetsDir() {
  if (const char* env = std::getenv("EH_ASSETS"); env && *env) return env;
#ifdef EH_ASSETS_DIR
  return EH_ASSETS_DIR;
#else
  return "assets";
#endif
}

namespace {

// Keeps the JSON library's own message of the first fault ("[json.exception.
// parse_error.101] parse error at line 3, column 5: ..."), with no exception.
class ParseWithMessage : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  // The base class fills `result` by reference while parsing, so that value must outlive this
  // object.
  explicit ParseWithMessage(json& result) : json_sax_dom_parser(result, /*allow_exceptions=*/false) {}
  // Hides the base class's handler and doesn't call it, so a fault shows only in sax_parse's
  // result and in `message`.
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    if (message.empty()) message = e.what();
    return false;
  }
  std::string message;
};

// Appends to *out without clearing it; after a failed read, part of the file may already be there.
bool ReadFile(const std::filesystem::path& path, std::string* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[16384];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before the file is closed.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

// *out is written only after every file has parsed, and may be null. A folder with no .json files
// gives an empty object and succeeds here.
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
  // Directory order is unspecified; sorting makes the same faulty file be reported first on each
  // run.
  std::sort(files.begin(), files.end());
  json doc = json::object();
  for (const auto& path : files) {
    // Messages say "assets/" whatever folder was given, as Reader::Fail does.
    const std::string shown = "assets/" + path.filename().string();
    std::string text;
    if (!ReadFile(path, &text)) {
      if (error) *error = shown + ": cannot be read";
      return false;
    }
    json file;
    ParseWithMessage sax(file);
    if (!json::sax_parse(text, &sax, nlohmann::detail::input_format_t::json, /*strict=*/true,
                         /*ignore_comments=*/true) ||
        !sax.message.empty()) {
      if (error) *error = shown + ": not valid JSON" + (sax.message.empty() ? "" : " (" + sax.message + ")");
      return false;
    }
    doc[path.stem().string()] = std::move(file);
  }
  if (out) *out = std::move(doc);
  return true;
}

// The only write to `doc` comes after the path and the depth have passed, so a failed call leaves
// it as it was.
bool SetGameDataValue(json& doc, const std::string& dottedPath, const json& value, std::string* error) {
  json* node = &doc;
  std::string walked;
  std::vector<std::string> parts;
  // Split at the dots; a trailing dot adds no empty part.
  for (size_t at = 0; at < dottedPath.size();) {
    // With no dot left, find gives npos and min cuts it to the size: the last part runs to the
    // end, and `at` lands past it and ends the loop. "a..b" gives "a", "" and "b".
    const size_t dot = std::min(dottedPath.find('.', at), dottedPath.size());
    parts.push_back(dottedPath.substr(at, dot - at));
    at = dot + 1;
  }
  if (parts.empty()) {
    if (error) *error = "empty path";
    return false;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    walked += (walked.empty() ? "" : ".") + p;
    // Digits only, so "-1" is no index. Under an object, "0" is still looked up as a key.
    const bool numeric = !p.empty() && p.find_first_not_of("0123456789") == std::string::npos;
    json* next = nullptr;
    if (node->is_array() && numeric) {
      size_t index = 0;
      const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), index);
      // An index too large for any number type is past the end like any other.
      if (ec == std::errc() && end == p.data() + p.size() && index < node->size()) next = &(*node)[index];
    } else if (node->is_object() && node->contains(p)) {
      // contains is asked first because operator[] would insert a null under a missing key.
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

namespace {

// `depth` counts the containers around `v`. Those at depths 0 to 99 keep their contents and one at
// depth 100 comes out empty, which bounds the recursion.
DataValue Convert(const json& v, int depth) {
  using T = json::value_t;
  switch (v.type()) {
    case T::boolean: return DataValue::Bool(v.get<bool>());
    case T::number_integer: return DataValue::Int(v.get<int64_t>());
    // Kept apart from signed integers so that values above the int64 range survive for the checker
    // to refuse.
    case T::number_unsigned: return DataValue::Uint(v.get<uint64_t>());
    case T::number_float: return DataValue::Float(v.get<double>());
    case T::string: return DataValue::String(v.get<std::string>());
    case T::array: {
      std::vector<DataValue> items;
      if (depth < kMaxConvertedDepth) {
        items.reserve(v.size());
        for (const json& e : v) items.push_back(Convert(e, depth + 1));
      }
      return DataValue::Array(std::move(items));
    }
    case T::object: {
      DataValue o = DataValue::Object();
      if (depth < kMaxConvertedDepth) {
        for (auto it = v.begin(); it != v.end(); ++it) o.Set(it.key(), Convert(*it, depth + 1));
      }
      return o;
    }
    default: return DataValue();
  }
}

}  // namespace

DataValue ToDataValue(const json& doc) { return Convert(doc, 0); }

bool CheckGameData(const json& doc, GameData* out, std::string* error) {
  return CheckGameData(ToDataValue(doc), out, error);
}

bool CheckPackedGameData(const uint8_t* bytes, size_t size, GameData* out, std::string* error) {
  DataValue doc;
  std::string why;
  // The reason goes to a local first, so that the prefix can be put before it.
  if (!UnpackDataValue(bytes, size, &doc, &why)) {
    if (error) *error = "packed scene data: " + why;
    return false;
  }
  return CheckGameData(doc, out, error);
}

bool LoadGameData(const std::string& assetsDir, GameData* out, std::string* error) {
  json doc;
  if (!ReadGameData(assetsDir, &doc, error)) return false;
  return CheckGameData(doc, out, error);
}

}  // namespace eh
