// Reading and checking the data files under assets/. Every file is checked
// against a schema (field names, types, ranges, list lengths), then the
// cross-file rules (template names, per-stage table lengths, prices) are
// checked. The first fault stops the check with a message that names the file
// and the field path.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/scene_data.h"
#include "scenes/scenes.h"
#include "state/game_controller.h"

namespace eh {

using nlohmann::json;

namespace {

// ---- Schemas ------------------------------------------------------------------
// A schema node is either a type word ("int>=0", "num>0", "bool", "str",
// "str|null", "color", "vec2", "vec3", "num01", "shape", "shader"), an object
// of field schemas (a key ending in "?" is optional), or {"@list": node,
// "min": n, "max": n} for a list.

const char* kPartSchema = R"({
  "shape": "shape", "mesh?": "str", "material": "str",
  "position?": "vec3", "scale?": "vec3", "rotation?": "vec3", "rotationAngle?": "num"
})";

// Wraps the part schema as a list node by pasting text: PartList(1) gives a node whose "@list" is
// the part schema and whose "min" is 1. The result is spliced into larger schemas before they are
// parsed.
std::string PartList(int min) {
  return std::string(R"({"@list": )") + kPartSchema + R"(, "min": )" + std::to_string(min) + "}";
}

// Picks the schema text by file name without folder or extension and parses it. A new data file
// needs a branch here and an entry in kFiles; with one of the two missing it is refused.
json SchemaFor(const std::string& file) {
  std::string s;
  if (file == "economy") {
    // Exactly three upgrades are demanded because the cross-file rules read upgrades[0] and
    // upgrades[2] by position without testing the length.
    s = R"({
      "priceIncreaseFactor": "num>0",
      "upgrades": {"@list": {"name": "str", "basePrice": "int>=26", "maxLevel": "int>=1"}, "min": 3, "max": 3},
      "defaultMaxOfflineReward": "num>=0",
      "alienBounty": "int>=0"
    })";
  } else if (file == "stages") {
    // "boss" is a required field whose value may be null: a stage without a boss has to say so,
    // and leaving the field out is an error. The table lengths are only held to one entry here;
    // the match with the stages is checked later.
    s = R"({
      "stages": {"@list": {"stageLevel": "int>=0", "boss": "str|null"}, "min": 2},
      "spawnFrequency": "num>0",
      "maxConcurrentObjects": "int>=1<=1000",
      "timeBetweenPopCulturePrefabs": "num>0",
      "spawnables": {"@list": {"template": "str", "minSizeLevelToSpawn": "int>=0"}, "min": 1},
      "popCulture": {"@list": "str", "min": 1},
      "spawnPoints": {"@list": "vec3", "min": 1},
      "bossSpawnPoint": "vec3",
      "bossMoveToPoint": "vec3",
      "sizeScaleByStage": {"@list": "num>0", "min": 1},
      "valueScaleByStage": {"@list": "num>0", "min": 1},
      "rewardTextScaleByStage": {"@list": "num>0", "min": 1},
      "stageIcons": {"@list": "str", "min": 1}
    })";
  } else if (file == "spacemap") {
    // The pool sizes and both counts carry an upper bound as well as a lower one. That the counts
    // fit the slots cannot be said in a schema, so CheckGameData compares them.
    s = R"({
      "pools": {"@list": {"tag": "str", "template": "str", "size": "int>=1<=200"}, "min": 1},
      "planetSlots": {"@list": "vec3", "min": 1},
      "meteorSlots": {"@list": "vec3", "min": 1},
      "planetsQtd": "int>=0<=200",
      "meteorsQtd": "int>=0<=200",
      "spawnTimer": "num>0"
    })";
  } else if (file == "materials") {
    s = R"({
      "materials": {"@list": {"name": "str", "shader": "shader", "color": "color", "emission?": "color"}, "min": 1}
    })";
  } else if (file == "obstacles") {
    // Assembled from pieces because the part list is itself generated. The quotes and braces on
    // both sides of each PartList call must fit together, or the parse at the end fails.
    s = std::string(R"({
      "obstacles": {"@list": {
        "name": "str", "size": "num>0", "value": "int>=0", "breakable": "bool",
        "rotationSpeed": "num>=0", "trail": "bool", "explosionColor": "color", "parts": )") +
        PartList(1) + R"(}, "min": 1},
      "hitEffect": {"color": "color", "count": "int>=1<=1000", "speed": "num>=0", "size": "num>0",
                    "lifetime": "num>0", "scale": "num>0"},
      "trailMaterial": "str",
      "pieceMaxDelay": "num>=0"
    })";
  } else if (file == "bosses") {
    s = std::string(R"({
      "bosses": {"@list": {
        "name": "str", "title": "str", "health": "int>=1", "size": "num>0", "useEmission": "bool",
        "delayBetweenDamage": "num>=0", "distanceBetweenEachDamage": "num>0", "timeToDestruction": "num>=0",
        "looks": {"@list": {"damageToActivate": "int>=0", "parts": )") +
        PartList(1) + R"(}, "min": 1},
        "brokenPieces": )" + PartList(1) + R"(,
        "pieceSpeed": "num>0", "pieceRotationSpeed": "num", "pieceMaxDelay": "num>=0"
      }, "min": 1}
    })";
  } else if (file == "alien") {
    // The speeds are plain "num", so zero and negative values pass, unlike the sizes.
    s = std::string(R"({
      "movementSpeedByStage": {"@list": "num", "min": 1},
      "sizeByStage": {"@list": "num>0", "min": 1},
      "positionsByStage": {"@list": "vec3", "min": 1},
      "minDelay": "num>=0",
      "maxDelay": "num>=0",
      "alertOffset": "vec3",
      "alertColor": "color",
      "parts": )") + PartList(1) + "}";
  } else if (file == "blackhole") {
    // "helpers" has a minimum of 0: the list may be empty, but the field must be there.
    s = R"({
      "scaleModifier": "num>=0",
      "timeToLerp": "num>0",
      "defaultSpellRadius": "num>0",
      "maxSpellRadius": "num>0",
      "touchCounter2": "int>=0",
      "areaOfInfluenceRadius": "num>0",
      "centerRadius": "num>0",
      "bodySize": "num>0",
      "firstColor": {"@list": "color", "min": 1},
      "secondColor": {"@list": "color", "min": 1},
      "ringSpeeds": {"@list": "num", "min": 1},
      "helpers": {"@list": {"radius": "num>0", "speed": "num", "size": "num>0", "material": "str"}, "min": 0},
      "backgroundColors": {"@list": "color", "min": 1},
      "timeBetweenColors": "num>0",
      "planeScale": "vec3",
      "planeHeight": "num",
      "trailWidth": "num>0",
      "trailSpeed": "num>0",
      "camera": {"orthographicSize": "num>0", "zBossFightPosition": "num", "shakeAmount": "num>=0",
                 "backgroundColor": "color"}
    })";
  } else if (file == "hud") {
    // Because the walker refuses unknown fields, a new text, colour or size has to be added here
    // before the file may contain it.
    s = R"({
      "palette": {"panel": "color", "panelLight": "color", "accent": "color", "gold": "color",
                  "text": "color", "textDim": "color", "buy": "color", "danger": "color", "dim": "color",
                  "bar": "color", "barFill": "color"},
      "fontSizes": {"small": "font", "normal": "font", "large": "font", "title": "font"},
      "texts": {"offline": "str", "offlineTitle": "str", "offlineClose": "str", "bossBlock": "str",
                "stageBar": "str", "panelTitle": "str", "optionsTitle": "str", "quality": "str",
                "haptics": "str", "close": "str", "open": "str", "options": "str", "reload": "str"},
      "upgradeIcons": {"@list": "str", "min": 3, "max": 3},
      "panelHeight": "num>0",
      "rowHeight": "num>0",
      "bottomBarHeight": "num>0",
      "topBarHeight": "num>0",
      "bonusShowSeconds": "num>0",
      "scaleJumpModifier": "num>0",
      "normalizationSpeed": "num>0"
    })";
  } else {
    // A null schema stands for a name without a branch.
    return json();
  }
  // Throws if the schema text is malformed, so a slip in a literal above shows up as an exception
  // and not as a fault in the data.
  return json::parse(s);
}

// Serves two purposes in CheckGameData: each name listed must be present, and a name not listed is
// refused. The order also decides which file's fault is reported first.
const char* kFiles[] = {"economy", "stages", "spacemap", "materials", "obstacles",
                        "bosses", "alien", "blackhole", "hud"};

// ---- Schema walker ---------------------------------------------------------------

struct Checker {
  // Name without folder and extension; Fail adds both to the message.
  std::string file;
  // Not owned and may be null, in which case the verdict alone is returned.
  std::string* error;

  // An empty path means the file's outermost value, shown as "(top)". Returning false lets the
  // checks below end with a single return.
  bool Fail(const std::string& path, const std::string& what) {
    if (error) *error = "assets/" + file + ".json: " + (path.empty() ? std::string("(top)") : path) + ": " + what;
    return false;
  }

  // Avoids a leading dot at the outermost level: an empty path and "parts" give "parts", while
  // "looks[0]" and "parts" give "looks[0].parts".
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

  // Writes the value as JSON, so the message quotes it in the notation of the data file.
  static std::string Num(const json& v) {
    std::ostringstream os;
    os << v.dump();
    return os.str();
  }

  bool IsNumber(const json& v) { return v.is_number() && !v.is_boolean(); }

  // Both the length and each entry are checked, and either fault gives the same message. The range
  // of the numbers is left open.
  bool CheckVec(const json& v, const std::string& path, size_t n, const char* what) {
    if (!v.is_array() || v.size() != n) return Fail(path, std::string("expected ") + what);
    for (const auto& e : v) {
      if (!IsNumber(e)) return Fail(path, std::string("expected ") + what);
    }
    return true;
  }

  // Checks one plain value against a type word. Words starting with "int" or "num" are matched by
  // prefix, with bounds read from the rest; the others must match exactly.
  bool CheckWord(const json& v, const std::string& word, const std::string& path) {
    if (word.rfind("int", 0) == 0) {
      if (!v.is_number_integer()) return Fail(path, "expected an integer");
      // Unsigned values are compared as unsigned, because the conversion to int64_t would turn
      // 18446744073709551615 into -1, which passes the 32-bit test.
      if (v.is_number_unsigned() ? v.get<uint64_t>() > 2147483647ull
                                 : (v.get<int64_t>() > 2147483647ll || v.get<int64_t>() < -2147483648ll)) {
        return Fail(path, "expected a 32-bit integer (found " + Num(v) + ")");
      }
      const int64_t x = v.get<int64_t>();
      if (word.size() > 5 && word.compare(3, 2, ">=") == 0) {
        // "int>=A" or "int>=A<=B": counts that decide how much is allocated have a ceiling.
        const size_t upper = word.find("<=", 5);
        // For "int>=1<=200" the lower bound starts at character 5 and "<=" is found at 6, so the
        // minimum is "1" and the maximum is the text from character 8, "200". Without "<=" the
        // rest of the word is the minimum.
        const int64_t min = std::stoll(word.substr(5, upper == std::string::npos ? std::string::npos : upper - 5));
        if (x < min) {
          if (min == 0) return Fail(path, "must not be negative (found " + Num(v) + ")");
          return Fail(path, "must be at least " + std::to_string(min) + " (found " + Num(v) + ")");
        }
        if (upper != std::string::npos) {
          const int64_t max = std::stoll(word.substr(upper + 2));
          if (x > max) {
            return Fail(path, "must be at most " + std::to_string(max) + " (found " + Num(v) + ")");
          }
        }
      }
      return true;
    }
    // Unlike the integer bounds, these are not parsed: the spellings compared below are the ones
    // that have an effect. A new bound needs a line of its own here.
    if (word.rfind("num", 0) == 0 || word == "font") {
      if (!IsNumber(v)) return Fail(path, "expected a number");
      const double x = v.get<double>();
      if (word == "num>0" && !(x > 0.0)) return Fail(path, "must be greater than 0 (found " + Num(v) + ")");
      if (word == "num>=0" && x < 0.0) return Fail(path, "must not be negative (found " + Num(v) + ")");
      if (word == "num01" && (x < 0.0 || x > 1.0)) return Fail(path, "must be within 0..1 (found " + Num(v) + ")");
      if (word == "font" && (x < 20.0 || x > 160.0)) {
        return Fail(path, "font size must be within 20..160 canvas units (found " + Num(v) + ")");
      }
      return true;
    }
    if (word == "bool") return v.is_boolean() ? true : Fail(path, "expected true or false");
    if (word == "str") {
      if (!v.is_string()) return Fail(path, "expected a text");
      // A text that is present but empty counts as a fault, so later code need not handle empty
      // names.
      if (v.get<std::string>().empty()) return Fail(path, "must not be empty");
      return true;
    }
    if (word == "str|null") {
      if (v.is_null()) return true;
      // Anything but null goes through the "str" rule, so an empty text is refused here too.
      return CheckWord(v, "str", path);
    }
    if (word == "color") {
      // Three or four channels are accepted; alpha may be left out.
      if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        return Fail(path, "expected a colour [r, g, b] or [r, g, b, a]");
      }
      for (const auto& e : v) {
        if (!IsNumber(e)) return Fail(path, "expected a colour [r, g, b] or [r, g, b, a]");
        const double c = e.get<double>();
        if (c < 0.0 || c > 1.0) return Fail(path, "colour channels must be within 0..1 (found " + Num(e) + ")");
      }
      return true;
    }
    if (word == "vec2") return CheckVec(v, path, 2, "[x, y]");
    if (word == "vec3") return CheckVec(v, path, 3, "[x, y, z]");
    if (word == "shape") {
      // The null argument asks only whether the name is known. CheckParts relies on this having
      // passed when it converts the name.
      if (!v.is_string() || !ParseShape(v.get<std::string>(), nullptr)) {
        return Fail(path, "expected one of Sphere, Cube, Disc, Ring, Quad, Capsule, Cone, Torus, Custom");
      }
      return true;
    }
    if (word == "shader") {
      // Built once and kept. The message below repeats the list by hand, so the two have to be
      // changed together.
      static const std::set<std::string> shaders = {"lit", "unlit", "blackhole", "ring", "additive"};
      if (!v.is_string() || !shaders.count(v.get<std::string>())) {
        return Fail(path, "expected one of lit, unlit, blackhole, ring, additive");
      }
      return true;
    }
    // Reached by a type word that no branch knows, so a misspelt schema fails here and does not
    // accept everything.
    return Fail(path, "unknown schema word " + word);
  }

  // Recurses through schema and data together. A text node is a type word, an object with "@list"
  // describes a list, and another object lists fields. The schema sets the depth, so extra nesting
  // in the data cannot drive the recursion.
  bool Walk(const json& v, const json& schema, const std::string& path) {
    if (schema.is_string()) return CheckWord(v, schema.get<std::string>(), path);
    if (schema.contains("@list")) {
      if (!v.is_array()) return Fail(path, "expected a list");
      // A missing "min" counts as 0, which allows an empty list.
      const size_t min = schema.value("min", 0);
      // Gives the empty list its own shorter message; the general test below would refuse it as
      // well.
      if (min > 0 && v.empty()) return Fail(path, "empty list");
      if (v.size() < min) {
        return Fail(path, "expected at least " + std::to_string(min) + " entries (found " + std::to_string(v.size()) + ")");
      }
      if (schema.contains("max") && v.size() > schema["max"].get<size_t>()) {
        return Fail(path, "expected at most " + std::to_string(schema["max"].get<size_t>()) + " entries (found " +
                              std::to_string(v.size()) + ")");
      }
      for (size_t i = 0; i < v.size(); ++i) {
        // Builds the path as it descends, so a fault deep inside reads like
        // "bosses[1].looks[0].parts[2].material".
        if (!Walk(v[i], schema["@list"], path + "[" + std::to_string(i) + "]")) return false;
      }
      return true;
    }
    if (!v.is_object()) return Fail(path, "expected an object");
    std::set<std::string> known;
    for (auto it = schema.begin(); it != schema.end(); ++it) {
      std::string key = it.key();
      const bool optional = !key.empty() && key.back() == '?';
      // The mark belongs to the schema and not to the field: "mesh?" is looked up in the data, and
      // remembered as known, under the name "mesh".
      if (optional) key.pop_back();
      known.insert(key);
      if (!v.contains(key)) {
        if (optional) continue;
        return Fail(Join(path, key), "missing field");
      }
      if (!Walk(v[key], it.value(), Join(path, key))) return false;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
      // Runs after the known fields. A misspelt required field is therefore reported as missing
      // under its right name, a misspelt optional one as unknown.
      if (!known.count(it.key())) return Fail(Join(path, it.key()), "unknown field");
    }
    return true;
  }
};

// Indexes a const document, which is valid only for keys that exist, so the schema check must have
// accepted the file first.
bool SameLength(const json& doc, const char* file, const char* field, size_t stages, std::string* error) {
  const json& table = doc[file][field];
  if (table.size() != stages) {
    if (error) {
      *error = std::string("assets/") + file + ".json: " + field + ": expected one entry per stage (" +
               std::to_string(stages) + "), found " + std::to_string(table.size());
    }
    return false;
  }
  return true;
}

// The counterpart of Checker::Fail for rules that run outside the walker and name the file
// themselves.
bool FailAt(std::string* error, const std::string& file, const std::string& path, const std::string& what) {
  if (error) *error = "assets/" + file + ".json: " + path + ": " + what;
  return false;
}

// Materials and shapes named by a list of parts.
bool CheckParts(const json& parts, const std::set<std::string>& materials, const std::string& file,
                const std::string& path, std::string* error) {
  // Expects parts that have passed the part schema, so the required fields are read without a test
  // and optional ones are asked for with contains().
  for (size_t i = 0; i < parts.size(); ++i) {
    const json& p = parts[i];
    const std::string at = path + "[" + std::to_string(i) + "]";
    if (!materials.count(p["material"].get<std::string>())) {
      return FailAt(error, file, at + ".material", "no material named \"" + p["material"].get<std::string>() +
                                                       "\" in assets/materials.json");
    }
    MeshShape shape;
    // The result is not tested, since the schema word "shape" has already accepted the name.
    // Without that the variable would stay unset.
    ParseShape(p["shape"].get<std::string>(), &shape);
    if (shape == MeshShape::Custom && !p.contains("mesh")) {
      return FailAt(error, file, at + ".mesh", "missing field (a Custom shape needs a mesh name)");
    }
    if (p.contains("scale")) {
      for (const auto& c : p["scale"]) {
        // Zero is allowed, so a part may be flat along an axis.
        if (c.get<double>() < 0.0) return FailAt(error, file, at + ".scale", "must not be negative");
      }
    }
  }
  return true;
}

}  // namespace

// Matches the exact spelling, upper and lower case included. For an unknown name the output is
// left untouched, and a null output turns the call into a plain test.
bool ParseShape(const std::string& name, MeshShape* out) {
  static const std::pair<const char*, MeshShape> kShapes[] = {
      {"Sphere", MeshShape::Sphere}, {"Cube", MeshShape::Cube},       {"Disc", MeshShape::Disc},
      {"Ring", MeshShape::Ring},     {"Quad", MeshShape::Quad},       {"Capsule", MeshShape::Capsule},
      {"Cone", MeshShape::Cone},     {"Torus", MeshShape::Torus},     {"Custom", MeshShape::Custom}};
  for (const auto& [n, s] : kShapes) {
    if (name == n) {
      if (out) *out = s;
      return true;
    }
  }
  return false;
}

const char* DefaultAssetsDir() {
  // The environment variable wins over the built-in folder, and an empty one counts as unset. The
  // pointer belongs to the environment, so copy the text if the variable may change later.
  if (const char* env = std::getenv("EH_ASSETS"); env && *env) return env;
#ifdef EH_ASSETS_DIR
  return EH_ASSETS_DIR;
#else
  return "assets";
#endif
}

// Reads the files without judging their contents: the result is one object with a member per file.
// Missing, unknown or wrongly shaped files are left to CheckGameData.
bool ReadGameData(const std::string& assetsDir, json* out, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With the error code argument a path that is missing or cannot be looked up answers false and
  // does not throw.
  if (!fs::is_directory(assetsDir, ec)) {
    if (error) *error = assetsDir + ": not a folder of data files";
    return false;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(assetsDir, ec)) {
    // Direct entries of the folder only, with the extension in lower case. Other files may lie
    // beside the data.
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // A folder lists its entries in no fixed order. Sorting makes the same faulty file come up first
  // each time.
  std::sort(files.begin(), files.end());
  json doc = json::object();
  for (const auto& path : files) {
    std::ifstream in(path);
    const std::string shown = "assets/" + path.filename().string();
    if (!in) {
      if (error) *error = shown + ": cannot be read";
      return false;
    }
    // The arguments after the stream mean no callback, no exceptions, and comments allowed. A
    // syntax error then gives a discarded value, which is tested next.
    json file = json::parse(in, nullptr, false, /*ignore_comments=*/true);
    if (file.is_discarded()) {
      // Parse again with exceptions to get the position of the fault.
      in.clear();
      // The first parse has used up the stream. The state flags are cleared beforehand because
      // seeking does nothing on a stream in a failed state.
      in.seekg(0);
      try {
        const json again = json::parse(in, nullptr, true, true);
        (void)again;
      } catch (const json::parse_error& e) {
        if (error) *error = shown + ": not valid JSON (" + e.what() + ")";
        return false;
      }
      // Covers the case that the second parse does not fail; the first result is unusable either
      // way.
      if (error) *error = shown + ": not valid JSON";
      return false;
    }
    // The file name without extension becomes the key, so economy.json is found as doc["economy"].
    doc[path.stem().string()] = std::move(file);
  }
  // Assigned at the very end, so a file that fails leaves the caller's document as it was.
  if (out) *out = std::move(doc);
  return true;
}

// Changes one existing value in place, found by a path such as "stages.stages.2.stageLevel", where
// the first part is the file and a number picks a list entry from 0. It cannot add fields or
// entries and checks no rule; running CheckGameData afterwards shows whether the changed document
// still holds.
bool SetGameDataValue(json& doc, const std::string& dottedPath, const json& value, std::string* error) {
  json* node = &doc;
  std::stringstream ss(dottedPath);
  std::string part;
  std::string walked;
  std::vector<std::string> parts;
  while (std::getline(ss, part, '.')) parts.push_back(part);
  // An empty path yields no parts. Without this test the whole document would be replaced.
  if (parts.empty()) {
    if (error) *error = "empty path";
    return false;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // Keeps the part of the path reached so far, so the message shows where the walk ended and not
    // just the full path.
    walked += (walked.empty() ? "" : ".") + p;
    // Digits alone count as an index; "-1" does not. The flag matters for lists only, and an
    // object may have a key made of digits.
    const bool numeric = !p.empty() && p.find_first_not_of("0123456789") == std::string::npos;
    json* next = nullptr;
    if (node->is_array() && numeric) {
      const size_t index = std::stoul(p);
      // An index past the end leaves next null and ends in the error below, since indexing a
      // non-const list beyond its end would make it grow.
      if (index < node->size()) next = &(*node)[index];
    } else if (node->is_object() && node->contains(p)) {
      next = &(*node)[p];
    }
    if (!next) {
      // Nothing has been written at this point, so a failed call leaves the document as it was.
      if (error) *error = dottedPath + ": no value at " + walked;
      return false;
    }
    node = next;
  }
  *node = value;
  return true;
}

// Runs in two stages: each file against its own schema, then the rules between files. The second
// stage reads fields with [] and get() without testing them, which is valid only because the first
// has passed for the complete set.
bool CheckGameData(const json& doc, GameData* out, std::string* error) {
  if (!doc.is_object()) {
    if (error) *error = "assets: expected a set of data files";
    return false;
  }
  for (const char* f : kFiles) {
    if (!doc.contains(f)) {
      if (error) *error = std::string("assets/") + f + ".json: missing file";
      return false;
    }
    Checker c{f, error};
    // The walk starts with an empty path, so paths in messages begin at the file's own fields.
    if (!c.Walk(doc[f], SchemaFor(f), "")) return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    bool known = false;
    // Catches a file with a misspelt name, or one that does not belong, which would otherwise be
    // ignored silently.
    for (const char* f : kFiles) known = known || it.key() == f;
    if (!known) {
      if (error) *error = "assets/" + it.key() + ".json: unknown data file";
      return false;
    }
  }

  // Materials.
  std::set<std::string> materials;
  const json& mats = doc["materials"]["materials"];
  for (size_t i = 0; i < mats.size(); ++i) {
    const std::string name = mats[i]["name"];
    // The index in the message is that of the second entry with the name. The filled set is used
    // by the part and helper checks below.
    if (!materials.insert(name).second) {
      return FailAt(error, "materials", "materials[" + std::to_string(i) + "].name", "repeats \"" + name + "\"");
    }
  }

  // Economy: every price at every level up to the maximum fits in 32 bits.
  const json& economy = doc["economy"];
  const float factor = economy["priceIncreaseFactor"].get<float>();
  for (size_t i = 0; i < economy["upgrades"].size(); ++i) {
    const json& u = economy["upgrades"][i];
    const int64_t base = u["basePrice"].get<int64_t>();
    const int maxLevel = u["maxLevel"].get<int>();
    for (int level = 0; level <= maxLevel; ++level) {
      const int f = GameController::PriceFactor(factor, level);
      const int64_t price = base * static_cast<int64_t>(f);
      // Both limits matter: the product must stay below 2^31 and the factor must be at least 1.
      // Base 26 with factor 82595524 gives 2147483624 and passes; factor 82595525 gives 2147483650
      // and fails.
      if (f < 1 || price >= 2147483648ll) {
        return FailAt(error, "economy", "upgrades[" + std::to_string(i) + "].maxLevel",
                      "the price at level " + std::to_string(level) + " (" + std::to_string(base) + " x " +
                          std::to_string(f) + ") does not stay below 2147483648");
      }
    }
  }

  // The alien bounty is paid as a 32-bit product with the cash bonus: it must not
  // wrap at the cash upgrade's maximum level.
  {
    const int64_t bounty = economy["alienBounty"].get<int64_t>();
    const int64_t cashLevel = economy["upgrades"][2]["maxLevel"].get<int64_t>();
    // Worked out in 64 bits, so the product itself cannot wrap. At cash level 9 the multiplier is
    // 10 and the bounty may be at most 214748364.
    if (bounty * (cashLevel + 1) > 2147483647ll) {
      return FailAt(error, "economy", "alienBounty",
                    "the bounty at cash level " + std::to_string(cashLevel) + " (" + std::to_string(bounty) +
                        " x " + std::to_string(cashLevel + 1) + ") does not stay below 2147483648");
    }
  }

  // Templates: names are unique across obstacles, bosses and the fixed templates.
  std::set<std::string> templates = {kHitEffectTemplate, kAlienTemplate, kCoinTemplate};
  std::set<std::string> obstacles;
  const json& obs = doc["obstacles"]["obstacles"];
  if (!materials.count(doc["obstacles"]["trailMaterial"].get<std::string>())) {
    return FailAt(error, "obstacles", "trailMaterial", "no material of that name in assets/materials.json");
  }
  for (size_t i = 0; i < obs.size(); ++i) {
    const std::string at = "obstacles[" + std::to_string(i) + "]";
    const std::string name = obs[i]["name"];
    // The set already holds the fixed template names, and the bosses go into it afterwards. A
    // clash between an obstacle and a boss is therefore reported at the boss.
    if (!templates.insert(name).second) return FailAt(error, "obstacles", at + ".name", "repeats \"" + name + "\"");
    // Kept apart from the templates because spawn lists and pools may name obstacles only.
    obstacles.insert(name);
    if (!CheckParts(obs[i]["parts"], materials, "obstacles", at + ".parts", error)) return false;
  }
  std::set<std::string> bosses;
  const json& bossList = doc["bosses"]["bosses"];
  for (size_t i = 0; i < bossList.size(); ++i) {
    const std::string at = "bosses[" + std::to_string(i) + "]";
    const json& b = bossList[i];
    const std::string name = b["name"];
    if (!templates.insert(name).second) return FailAt(error, "bosses", at + ".name", "repeats \"" + name + "\"");
    bosses.insert(name);
    const json& looks = b["looks"];
    // The schema demands at least one look, so index 0 exists.
    if (looks[0]["damageToActivate"].get<int>() != 0) {
      return FailAt(error, "bosses", at + ".looks[0].damageToActivate", "the first look must start at 0");
    }
    for (size_t k = 0; k < looks.size(); ++k) {
      const std::string lookAt = at + ".looks[" + std::to_string(k) + "]";
      // Compares each look with the one before it, so two looks with the same threshold are
      // refused as well.
      if (k > 0 && looks[k]["damageToActivate"].get<int>() <= looks[k - 1]["damageToActivate"].get<int>()) {
        return FailAt(error, "bosses", lookAt + ".damageToActivate", "looks must come in rising damage");
      }
      // With health 50 the highest threshold allowed is 49.
      if (looks[k]["damageToActivate"].get<int>() >= b["health"].get<int>()) {
        return FailAt(error, "bosses", lookAt + ".damageToActivate", "must be below the boss's health");
      }
      if (!CheckParts(looks[k]["parts"], materials, "bosses", lookAt + ".parts", error)) return false;
    }
    if (!CheckParts(b["brokenPieces"], materials, "bosses", at + ".brokenPieces", error)) return false;
  }
  if (!CheckParts(doc["alien"]["parts"], materials, "alien", "parts", error)) return false;
  for (size_t i = 0; i < doc["blackhole"]["helpers"].size(); ++i) {
    const std::string m = doc["blackhole"]["helpers"][i]["material"];
    if (!materials.count(m)) {
      return FailAt(error, "blackhole", "helpers[" + std::to_string(i) + "].material",
                    "no material named \"" + m + "\" in assets/materials.json");
    }
  }

  // Stage table.
  const json& st = doc["stages"];
  const json& stages = st["stages"];
  // The schema requires two stages or more, so the first entry and back() can be read without a
  // test.
  if (stages[0]["stageLevel"].get<int>() != 0) {
    return FailAt(error, "stages", "stages[0].stageLevel", "the first stage must start at level 0");
  }
  for (size_t i = 1; i < stages.size(); ++i) {
    const std::string at = "stages[" + std::to_string(i) + "]";
    if (stages[i]["stageLevel"].get<int>() <= stages[i - 1]["stageLevel"].get<int>()) {
      return FailAt(error, "stages", at + ".stageLevel", "stage levels must rise from entry to entry");
    }
    const json& boss = stages[i]["boss"];
    const bool last = i + 1 == stages.size();
    // Null is accepted for the last stage only. A name given there is looked up like any other.
    if (boss.is_null()) {
      if (!last) return FailAt(error, "stages", at + ".boss", "every stage after the first needs a boss");
    } else if (!bosses.count(boss.get<std::string>())) {
      return FailAt(error, "stages", at + ".boss", "no boss named \"" + boss.get<std::string>() +
                                                      "\" in assets/bosses.json");
    }
  }
  // The first stage is outside the loop and may do without a boss, but a name that is given must
  // exist.
  if (!stages[0]["boss"].is_null() && !bosses.count(stages[0]["boss"].get<std::string>())) {
    return FailAt(error, "stages", "stages[0].boss", "no boss of that name in assets/bosses.json");
  }
  const int lastLevel = stages.back()["stageLevel"].get<int>();
  // The upgrade is taken by position, index 0. If the last stage starts at level 30, a maximum of
  // 30 is enough and 29 is refused.
  if (economy["upgrades"][0]["maxLevel"].get<int>() < lastLevel) {
    return FailAt(error, "economy", "upgrades[0].maxLevel",
                  "must reach the last stage's level " + std::to_string(lastLevel));
  }
  const size_t n = stages.size();
  // Tables with one entry per stage are listed here by name. A new one must be added to this list,
  // or its length goes unchecked.
  for (const char* f : {"sizeScaleByStage", "valueScaleByStage", "rewardTextScaleByStage", "stageIcons"}) {
    if (!SameLength(doc, "stages", f, n, error)) return false;
  }
  for (const char* f : {"movementSpeedByStage", "sizeByStage", "positionsByStage"}) {
    if (!SameLength(doc, "alien", f, n, error)) return false;
  }
  if (doc["alien"]["minDelay"].get<double>() > doc["alien"]["maxDelay"].get<double>()) {
    return FailAt(error, "alien", "minDelay", "must not exceed maxDelay");
  }
  for (size_t i = 0; i < st["spawnables"].size(); ++i) {
    const std::string t = st["spawnables"][i]["template"];
    // A boss or fixed template does not count here although its name exists, because the set holds
    // obstacles alone.
    if (!obstacles.count(t)) {
      return FailAt(error, "stages", "spawnables[" + std::to_string(i) + "].template",
                    "no obstacle named \"" + t + "\" in assets/obstacles.json");
    }
  }
  for (size_t i = 0; i < st["popCulture"].size(); ++i) {
    const std::string t = st["popCulture"][i];
    if (!obstacles.count(t)) {
      return FailAt(error, "stages", "popCulture[" + std::to_string(i) + "]",
                    "no obstacle named \"" + t + "\" in assets/obstacles.json");
    }
  }
  // Rewards stay 32-bit at every stage.
  for (size_t i = 0; i < obs.size(); ++i) {
    // Runs over the stages and indexes valueScaleByStage with the same number. That is in range
    // because SameLength has compared the two above.
    for (size_t s = 0; s < n; ++s) {
      const double v = obs[i]["value"].get<double>() * st["valueScaleByStage"][s].get<double>();
      // The limit is 33554432, one 64th of 2^31. A value of 5000 is accepted at scale 6000
      // (30000000) and refused at scale 7000 (35000000).
      if (v >= 2147483648.0 / 64.0) {
        return FailAt(error, "obstacles", "obstacles[" + std::to_string(i) + "].value",
                      "the reward at stage " + std::to_string(s) + " is too large for the cash bonus");
      }
    }
  }

  // Pools and the space map.
  const json& map = doc["spacemap"];
  std::set<std::string> tags;
  for (size_t i = 0; i < map["pools"].size(); ++i) {
    const json& p = map["pools"][i];
    const std::string at = "pools[" + std::to_string(i) + "]";
    const std::string tag = p["tag"];
    // Tags must differ from each other but are not compared with template names, so a tag may
    // equal an obstacle's name.
    if (!tags.insert(tag).second) return FailAt(error, "spacemap", at + ".tag", "repeats \"" + tag + "\"");
    if (!obstacles.count(p["template"].get<std::string>())) {
      return FailAt(error, "spacemap", at + ".template", "no obstacle named \"" + p["template"].get<std::string>() +
                                                             "\" in assets/obstacles.json");
    }
  }
  // Planets are numbered from 1 and meteors from 0. Dropping or renaming one of these pools fails
  // here even if the rest of the map is consistent.
  for (int k = 1; k <= 12; ++k) {
    if (!tags.count("planet_" + std::to_string(k))) {
      return FailAt(error, "spacemap", "pools", "no pool with the tag \"planet_" + std::to_string(k) + "\"");
    }
  }
  for (int k = 0; k <= 6; ++k) {
    if (!tags.count("meteor_" + std::to_string(k))) {
      return FailAt(error, "spacemap", "pools", "no pool with the tag \"meteor_" + std::to_string(k) + "\"");
    }
  }
  // Reading the count as size_t is sound because the schema has already refused negative values.
  // As many planets as slots is allowed.
  if (map["planetsQtd"].get<size_t>() > map["planetSlots"].size()) {
    return FailAt(error, "spacemap", "planetsQtd", "more planets than planet slots");
  }
  if (map["meteorsQtd"].get<size_t>() > map["meteorSlots"].size()) {
    return FailAt(error, "spacemap", "meteorsQtd", "more meteors than meteor slots");
  }

  // Interface texts.
  if (doc["hud"]["texts"]["offline"].get<std::string>().find("<REWARD>") == std::string::npos) {
    // The schema ensures a text that is not empty, but not what it contains; this is the rule for
    // its contents.
    return FailAt(error, "hud", "texts.offline", "must contain the placeholder <REWARD>");
  }
  if (doc["blackhole"]["maxSpellRadius"].get<double>() < doc["blackhole"]["defaultSpellRadius"].get<double>()) {
    return FailAt(error, "blackhole", "maxSpellRadius", "must not be below defaultSpellRadius");
  }

  // Reached only after each rule has passed, so a failed check leaves the caller's data alone. A
  // null output makes the call a pure check.
  if (out) out->json = doc;
  return true;
}

// Joins the two steps for a caller that has no changes to make in between. To alter values first,
// call ReadGameData, SetGameDataValue and CheckGameData in that order.
bool LoadGameData(const std::string& assetsDir, GameData* out, std::string* error) {
  json doc;
  if (!ReadGameData(assetsDir, &doc, error)) return false;
  return CheckGameData(doc, out, error);
}

}  // namespace eh
