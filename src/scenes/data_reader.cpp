// Converting the JSON document into GameData. Each file has a table of its
// fields: what kind of value each is (an integer with its bounds, a number
// with its rule, a text, a colour, a list with its length limits, a nested
// object), and where it goes. The fields of an object are read in the order of
// their names (optional ones as if named with a trailing "?"), then any field
// the table doesn't know is refused; the files are read in a fixed order, then
// the rules across files run on the converted data.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scenes/data_reader.h"
#include "scenes/data_rules.h"

namespace eh {

using json = DataValue;

namespace {

// Converts a DataValue tree into GameData through tables that pair each key with a Read closure
// already holding its destination. CheckGameData makes a Reader for each file, runs that file's
// function from Files(), then refuses unlisted files and runs CheckDataRules on the whole. At the
// first fault a closure returns false after Fail has written the message, and that false passes up
// through lists and objects with no further reads. Closures keep the Reader's address and raw
// pointers into the GameData being filled, so both must stay in place until the read ends.
constexpr int64_t kInt32Max = 2147483647;
// As an upper limit this can't be exceeded by any size(), so ListLength's "at most" test doesn't
// fire.
constexpr size_t kNoMax = std::numeric_limits<size_t>::max();

// Number applies these: Positive refuses 0, NonNegative accepts it, Font keeps to a fixed range
// and Any asks only for a number.
enum class NumRule { Any, Positive, NonNegative, Font };

// Matches the whole name, capitals included, and leaves *out alone when nothing matches.
// Reader::Shape lists the same names in its message, so a new shape has to be added in both
// places.
bool ParseShape(const std::string& name, MeshShape* out) {
  static const std::pair<const char*, MeshShape> kShapes[] = {
      {"Sphere", MeshShape::Sphere}, {"Cube", MeshShape::Cube},       {"Disc", MeshShape::Disc},
      {"Ring", MeshShape::Ring},     {"Quad", MeshShape::Quad},       {"Capsule", MeshShape::Capsule},
      {"Cone", MeshShape::Cone},     {"Torus", MeshShape::Torus},     {"Custom", MeshShape::Custom}};
  for (const auto& [n, s] : kShapes) {
    if (name == n) {
      *out = s;
      return true;
    }
  }
  return false;
}

// Reads one value at `path` (its path within the file); false after Fail.
using Read = std::function<bool(const json&, const std::string&)>;

// `key` points at a string literal and isn't owned. `optional` defaults to false, so a table entry
// with two items is a required field.
struct Field {
  const char* key;
  Read read;
  bool optional = false;
};

// Keeps only the file name and the error pointer; results go straight to the destinations. Int,
// Num, List, Fields and their like read nothing when called: they return a closure that does so
// later. Object does its work at once.
class Reader {
 public:
  Reader(const char* file, std::string* error) : file_(file), error_(error) {}

  // Returns false in all cases, so that a reader can end with "return Fail(...)". An empty path
  // means the file's outermost value and is shown as "(top)".
  bool Fail(const std::string& path, const std::string& what) const {
    if (error_) *error_ = "assets/" + file_ + ".json: " + (path.empty() ? std::string("(top)") : path) + ": " + what;
    return false;
  }

  // A 32-bit integer within min..max ("must not be negative" when min is 0).
  Read Int(int64_t min, int* out, int64_t max = kInt32Max) const {
    return [this, min, max, out](const json& v, const std::string& p) {
      int64_t x = 0;
      // The value goes to a local first, so *out changes only after all checks pass. The narrowing
      // cast loses nothing, because Integer has already held the value to 32 bits.
      if (!Integer(v, p, min, max, &x)) return false;
      *out = static_cast<int>(x);
      return true;
    };
  }
  Read Int64(int64_t min, int64_t* out) const {
    // Only the destination is wider than in Int: the largest accepted value is still kInt32Max.
    return [this, min, out](const json& v, const std::string& p) { return Integer(v, p, min, kInt32Max, out); };
  }
  Read Num(NumRule rule, float* out) const {
    return [this, rule, out](const json& v, const std::string& p) {
      // Number checks the value as a double; the conversion to the destination's type comes after.
      if (!Number(v, p, rule)) return false;
      *out = v.get<float>();
      return true;
    };
  }
  Read Num(NumRule rule, double* out) const {
    return [this, rule, out](const json& v, const std::string& p) {
      if (!Number(v, p, rule)) return false;
      *out = v.get<double>();
      return true;
    };
  }
  Read OptNum(NumRule rule, std::optional<float>* out) const {
    // emplace gives the optional a default value whose address the inner reader can fill. When the
    // field is left out, this closure isn't called and the optional keeps the state it had.
    return [this, rule, out](const json& v, const std::string& p) { return Num(rule, &out->emplace())(v, p); };
  }
  Read Bool(bool* out) const {
    return [this, out](const json& v, const std::string& p) {
      // 0 and 1 are refused here: only a real boolean will do.
      if (!v.is_boolean()) return Fail(p, "expected true or false");
      *out = v.get<bool>();
      return true;
    };
  }
  // A text that isn't empty.
  Read Str(std::string* out) const {
    return [this, out](const json& v, const std::string& p) {
      if (!v.is_string()) return Fail(p, "expected a text");
      if (v.get_ref<const std::string&>().empty()) return Fail(p, "must not be empty");
      *out = v.get<std::string>();
      return true;
    };
  }
  Read OptStr(std::optional<std::string>* out) const {
    return [this, out](const json& v, const std::string& p) { return Str(&out->emplace())(v, p); };
  }
  // A text or null.
  Read StrOrNull(std::optional<std::string>* out) const {
    return [this, out](const json& v, const std::string& p) {
      if (v.is_null()) {
        // Clears whatever the optional held. This differs from a field marked optional: "boss" in
        // the stages table must be present, even if only to say null.
        out->reset();
        return true;
      }
      return Str(&out->emplace())(v, p);
    };
  }
  // [r, g, b] or [r, g, b, a], each within 0..1; alpha 1 when left out.
  Read Col(Color* out) const {
    return [this, out](const json& v, const std::string& p) {
      // The length is settled first, so the indexing further down stays within the list; v[3] is
      // read only when there are four entries.
      if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        return Fail(p, "expected a colour [r, g, b] or [r, g, b, a]");
      }
      for (const auto& e : v) {
        if (!IsNumber(e)) return Fail(p, "expected a colour [r, g, b] or [r, g, b, a]");
        const double c = e.get<double>();
        // Both ends are allowed, and alpha, when given, is held to the same range as the other
        // channels.
        if (c < 0.0 || c > 1.0) return Fail(p, "colour channels must be within 0..1 (found " + e.dump() + ")");
      }
      *out = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.f);
      return true;
    };
  }
  Read OptCol(std::optional<Color>* out) const {
    return [this, out](const json& v, const std::string& p) { return Col(&out->emplace())(v, p); };
  }
  Read V3(Vec3* out) const {
    return [this, out](const json& v, const std::string& p) {
      // The components have no range of their own; any three numbers are accepted.
      if (!v.is_array() || v.size() != 3) return Fail(p, "expected [x, y, z]");
      for (const auto& e : v) {
        if (!IsNumber(e)) return Fail(p, "expected [x, y, z]");
      }
      *out = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
      return true;
    };
  }
  Read OptV3(std::optional<Vec3>* out) const {
    return [this, out](const json& v, const std::string& p) { return V3(&out->emplace())(v, p); };
  }
  Read Shape(std::string* name, MeshShape* shape) const {
    return [this, name, shape](const json& v, const std::string& p) {
      // One text fills two destinations, the enum through ParseShape and the name below, so the
      // two always agree after a successful read. The string test comes first so that the value is
      // fetched as text only when it is one.
      if (!v.is_string() || !ParseShape(v.get<std::string>(), shape)) {
        return Fail(p, "expected one of Sphere, Cube, Disc, Ring, Quad, Capsule, Cone, Torus, Custom");
      }
      *name = v.get<std::string>();
      return true;
    };
  }
  Read Shader(std::string* out) const {
    return [this, out](const json& v, const std::string& p) {
      // Built once and shared by all Readers. The message below repeats these names, so the two
      // lists must change together.
      static const std::set<std::string> shaders = {"lit", "unlit", "blackhole", "ring", "additive", "starfield"};
      if (!v.is_string() || !shaders.count(v.get<std::string>())) {
        return Fail(p, "expected one of lit, unlit, blackhole, ring, additive, starfield");
      }
      *out = v.get<std::string>();
      return true;
    };
  }

  // A list of min..max entries; `each` gives the reader of one entry.
  template <class T>
  Read List(size_t min, size_t max, std::vector<T>* out, std::function<Read(T*)> each) const {
    return [this, min, max, out, each](const json& v, const std::string& p) {
      if (!ListLength(v, p, min, max)) return false;
      // All entries must exist before the loop: each reader gets a pointer into the vector, and
      // growing it later would move the entries away from those pointers. Anything the vector held
      // before is replaced.
      out->assign(v.size(), T{});
      for (size_t i = 0; i < v.size(); ++i) {
        // `each` makes a reader for this entry and it runs at once. With path "parts" and i = 2,
        // faults inside are reported under "parts[2]".
        if (!each(&(*out)[i])(v[i], p + "[" + std::to_string(i) + "]")) return false;
      }
      return true;
    };
  }
  template <class T>
  Read List(size_t min, std::vector<T>* out, std::function<Read(T*)> each) const {
    // Same as above with no upper limit on the length.
    return List(min, kNoMax, out, std::move(each));
  }

  // An object with exactly these fields (optional ones may be left out).
  Read Fields(std::vector<Field> fields) const {
    // The table moves into the closure. Object takes it by value, so each call sorts its own copy
    // and the closure can run again.
    return [this, fields = std::move(fields)](const json& v, const std::string& p) { return Object(v, p, fields); };
  }

  // Reads the fields in sorted order and then looks for strangers. The file functions call it
  // directly with an empty path, while nested objects come through Fields.
  bool Object(const json& v, const std::string& path, std::vector<Field> fields) const {
    if (!v.is_object()) return Fail(path, "expected an object");
    // This order decides which fault is reported first, whatever the order of the table or the
    // data. In ASCII "?" comes before the letters, so "rotation?" sorts ahead of "rotationAngle?".
    // A part with neither "material" nor "shape" is reported for "material".
    auto order = [](const Field& f) { return std::string(f.key) + (f.optional ? "?" : ""); };
    std::sort(fields.begin(), fields.end(), [&](const Field& a, const Field& b) { return order(a) < order(b); });
    std::set<std::string> known;
    for (const Field& f : fields) {
      known.insert(f.key);
      const auto it = v.find(f.key);
      if (it == v.end()) {
        // The destination keeps its default when an optional field is absent.
        if (f.optional) continue;
        return Fail(Join(path, f.key), "missing field");
      }
      if (!f.read(*it, Join(path, f.key))) return false;
    }
    // Runs only after all the table's fields have passed. So a misspelt required key such as
    // "colour" is reported as "color" missing, while a misspelt optional key is reported as
    // unknown.
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!known.count(it.key())) return Fail(Join(path, it.key()), "unknown field");
    }
    return true;
  }

 private:
  // The dot is left out at the top: "" and "camera" give "camera", then "camera" and "shakeAmount"
  // give "camera.shakeAmount".
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }
  // Booleans are ruled out explicitly, so true can't stand for 1 in a colour, a vector or a number
  // field.
  static bool IsNumber(const json& v) { return v.is_number() && !v.is_boolean(); }

  // Tests run from general to specific: the kind, the 32-bit range, then the field's own bounds.
  // *out is written only when all of them pass.
  bool Integer(const json& v, const std::string& p, int64_t min, int64_t max, int64_t* out) const {
    if (!v.is_number_integer()) return Fail(p, "expected an integer");
    // An unsigned value is compared in its own type, since one above the int64 range can't be held
    // in an int64. After this test the fetch below can't overflow. 3000000000 is refused here even
    // for a field read with Int64.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > 2147483647ull
                               : (v.get<int64_t>() > 2147483647ll || v.get<int64_t>() < -2147483648ll)) {
      return Fail(p, "expected a 32-bit integer (found " + v.dump() + ")");
    }
    const int64_t x = v.get<int64_t>();
    // Zero as the minimum has its own wording. For basePrice, whose minimum is 26, a 25 gives
    // "must be at least 26 (found 25)", and 26 passes.
    if (x < min) {
      if (min == 0) return Fail(p, "must not be negative (found " + v.dump() + ")");
      return Fail(p, "must be at least " + std::to_string(min) + " (found " + v.dump() + ")");
    }
    // Counts that decide how much is allocated have a ceiling.
    if (x > max) return Fail(p, "must be at most " + std::to_string(max) + " (found " + v.dump() + ")");
    *out = x;
    return true;
  }

  // Only checks the value; the Num closures fetch it afterwards as float or double.
  bool Number(const json& v, const std::string& p, NumRule rule) const {
    if (!IsNumber(v)) return Fail(p, "expected a number");
    const double x = v.get<double>();
    if (rule == NumRule::Positive && !(x > 0.0)) return Fail(p, "must be greater than 0 (found " + v.dump() + ")");
    if (rule == NumRule::NonNegative && x < 0.0) return Fail(p, "must not be negative (found " + v.dump() + ")");
    // Both ends are included: 20 and 160 pass, 19.5 doesn't.
    if (rule == NumRule::Font && (x < 20.0 || x > 160.0)) {
      return Fail(p, "font size must be within 20..160 canvas units (found " + v.dump() + ")");
    }
    return true;
  }

  bool ListLength(const json& v, const std::string& p, size_t min, size_t max) const {
    if (!v.is_array()) return Fail(p, "expected a list");
    // An empty list gets its own message whenever at least one entry is needed. With a minimum of
    // 3, [] gives "empty list" and two entries give "expected at least 3 entries (found 2)". With
    // a minimum of 0, [] passes.
    if (min > 0 && v.empty()) return Fail(p, "empty list");
    if (v.size() < min) {
      return Fail(p, "expected at least " + std::to_string(min) + " entries (found " + std::to_string(v.size()) + ")");
    }
    if (v.size() > max) {
      return Fail(p, "expected at most " + std::to_string(max) + " entries (found " + std::to_string(v.size()) + ")");
    }
    return true;
  }

  // The name without folder or extension; Fail adds both.
  std::string file_;
  // Not owned, and may be null, in which case faults are still signalled by the false result.
  std::string* error_;
};

constexpr NumRule kAny = NumRule::Any;
constexpr NumRule kPositive = NumRule::Positive;
constexpr NumRule kNonNegative = NumRule::NonNegative;

// Element readers for lists of plain values.
std::function<Read(Vec3*)> V3s(const Reader& r) {
  // List asks for a function from an entry's address to its reader, and this wraps the Reader
  // method in that form. It holds `r` by reference, so it can't be kept longer than the Reader.
  return [&r](Vec3* e) { return r.V3(e); };
}
std::function<Read(Color*)> Cols(const Reader& r) {
  return [&r](Color* e) { return r.Col(e); };
}
std::function<Read(std::string*)> Strs(const Reader& r) {
  return [&r](std::string* e) { return r.Str(e); };
}
// For lists of float only; valueScaleByStage holds doubles and so has its own lambda in
// ReadStages.
std::function<Read(float*)> Nums(const Reader& r, NumRule rule) {
  return [&r, rule](float* e) { return r.Num(rule, e); };
}

// Shared by obstacles, boss looks, broken pieces and the alien, so a change to this table changes
// what all of them accept. `min` is the least number of parts.
Read Parts(const Reader& r, size_t min, std::vector<PartData>* out) {
  return r.List<PartData>(min, out, [&r](PartData* p) {
    // "shape" is the one field here with two destinations, the text and the enum. "mesh" may be
    // left out whatever the shape is; this table doesn't tie the two together.
    return r.Fields({{"shape", r.Shape(&p->shape, &p->meshShape)},
                     {"mesh", r.OptStr(&p->mesh), true},
                     {"material", r.Str(&p->material)},
                     {"position", r.OptV3(&p->position), true},
                     {"scale", r.OptV3(&p->scale), true},
                     {"rotation", r.OptV3(&p->rotation), true},
                     {"rotationAngle", r.OptNum(kAny, &p->rotationAngle), true}});
  });
}

// The list takes exactly three upgrades, the same number ReadHud asks of upgradeIcons. Changing
// one count means changing the other.
bool ReadEconomy(const Reader& r, const json& v, EconomyData* d) {
  return r.Object(v, "", {
      {"priceIncreaseFactor", r.Num(kPositive, &d->priceIncreaseFactor)},
      {"upgrades", r.List<UpgradeData>(3, 3, &d->upgrades, [&r](UpgradeData* u) {
         return r.Fields({{"name", r.Str(&u->name)},
                          {"description", r.Str(&u->description)},
                          {"basePrice", r.Int(26, &u->basePrice)},
                          {"maxLevel", r.Int(1, &u->maxLevel)}});
       })},
      {"defaultMaxOfflineReward", r.Num(kNonNegative, &d->defaultMaxOfflineReward)},
      {"alienBounty", r.Int64(0, &d->alienBounty)},
  });
}

// Each list is checked by itself for a least length and for its entries. The ByStage lists aren't
// compared with the number of stages in this table, because a field reader sees only its own
// value.
bool ReadStages(const Reader& r, const json& v, StagesData* d) {
  return r.Object(v, "", {
      {"stages", r.List<StageData>(2, &d->stages, [&r](StageData* s) {
         // stageLevel is only held to 0 or more here; its order among the stages isn't looked at.
         return r.Fields({{"stageLevel", r.Int(0, &s->stageLevel)}, {"boss", r.StrOrNull(&s->boss)}});
       })},
      {"spawnFrequency", r.Num(kPositive, &d->spawnFrequency)},
      {"maxConcurrentObjects", r.Int(1, &d->maxConcurrentObjects, 1000)},
      {"timeBetweenPopCulturePrefabs", r.Num(kPositive, &d->timeBetweenPopCulturePrefabs)},
      {"spawnables", r.List<SpawnableData>(1, &d->spawnables, [&r](SpawnableData* s) {
         // The member can't share the key's name, because template is a C++ keyword.
         return r.Fields({{"template", r.Str(&s->templateName)},
                          {"minSizeLevelToSpawn", r.Int(0, &s->minSizeLevelToSpawn)}});
       })},
      {"popCulture", r.List(1, &d->popCulture, Strs(r))},
      {"spawnPoints", r.List(1, &d->spawnPoints, V3s(r))},
      {"bossSpawnPoint", r.V3(&d->bossSpawnPoint)},
      {"bossMoveToPoint", r.V3(&d->bossMoveToPoint)},
      {"sizeScaleByStage", r.List(1, &d->sizeScaleByStage, Nums(r, kPositive))},
      {"valueScaleByStage", r.List<double>(1, &d->valueScaleByStage,
                                           [&r](double* e) { return r.Num(kPositive, e); })},
      {"rewardTextScaleByStage", r.List(1, &d->rewardTextScaleByStage, Nums(r, kPositive))},
      {"stageIcons", r.List(1, &d->stageIcons, Strs(r))},
  });
}

// The counts stop at 200, both the size of each pool and the two Qtd fields. A pool needs a size
// of at least 1, while planetsQtd and meteorsQtd may be 0.
bool ReadSpaceMap(const Reader& r, const json& v, SpaceMapData* d) {
  return r.Object(v, "", {
      {"pools", r.List<PoolData>(1, &d->pools, [&r](PoolData* p) {
         return r.Fields({{"tag", r.Str(&p->tag)},
                          {"template", r.Str(&p->templateName)},
                          {"size", r.Int(1, &p->size, 200)}});
       })},
      {"planetSlots", r.List(1, &d->planetSlots, V3s(r))},
      {"meteorSlots", r.List(1, &d->meteorSlots, V3s(r))},
      {"planetsQtd", r.Int(0, &d->planetsQtd, 200)},
      {"meteorsQtd", r.Int(0, &d->meteorsQtd, 200)},
      {"spawnTimer", r.Num(kPositive, &d->spawnTimer)},
  });
}

bool ReadMaterials(const Reader& r, const json& v, MaterialsData* d) {
  return r.Object(v, "", {
      {"materials", r.List<MaterialData>(1, &d->materials, [&r](MaterialData* m) {
         // When "emission" is left out the optional stays empty, which later code can tell apart
         // from a black emission. Two entries with the same name both pass this table.
         return r.Fields({{"name", r.Str(&m->name)},
                          {"shader", r.Shader(&m->shader)},
                          {"color", r.Col(&m->color)},
                          {"emission", r.OptCol(&m->emission), true}});
       })},
  });
}

// Returns a reader instead of running one, because an obstacle is an entry of a list: List
// supplies the entry's address and later calls the result with the entry's value and path.
Read Obstacle(const Reader& r, ObstacleData* o) {
  return r.Fields({{"name", r.Str(&o->name)},
                   {"size", r.Num(kPositive, &o->size)},
                   {"value", r.Int(0, &o->value)},
                   {"breakable", r.Bool(&o->breakable)},
                   {"rotationSpeed", r.Num(kNonNegative, &o->rotationSpeed)},
                   {"trail", r.Bool(&o->trail)},
                   {"explosionColor", r.Col(&o->explosionColor)},
                   {"parts", Parts(r, 1, &o->parts)}});
}

bool ReadObstacles(const Reader& r, const json& v, ObstaclesData* d) {
  // Refers into *d, so the addresses taken from it below belong to the result and not to this
  // function.
  HitEffectData& hit = d->hitEffect;
  return r.Object(v, "", {
      {"obstacles", r.List<ObstacleData>(1, &d->obstacles, [&r](ObstacleData* o) { return Obstacle(r, o); })},
      {"hitEffect", r.Fields({{"color", r.Col(&hit.color)},
                              {"count", r.Int(1, &hit.count, 1000)},
                              {"speed", r.Num(kNonNegative, &hit.speed)},
                              {"size", r.Num(kPositive, &hit.size)},
                              {"lifetime", r.Num(kPositive, &hit.lifetime)},
                              {"scale", r.Num(kPositive, &hit.scale)}})},
      {"trailMaterial", r.Str(&d->trailMaterial)},
      {"pieceMaxDelay", r.Num(kNonNegative, &d->pieceMaxDelay)},
  });
}

// Used per list entry, like Obstacle. pieceRotationSpeed may have either sign, whereas pieceSpeed
// must be above 0.
Read Boss(const Reader& r, BossData* b) {
  return r.Fields({
      {"name", r.Str(&b->name)},
      {"title", r.Str(&b->title)},
      {"health", r.Int(1, &b->health)},
      {"size", r.Num(kPositive, &b->size)},
      {"useEmission", r.Bool(&b->useEmission)},
      {"delayBetweenDamage", r.Num(kNonNegative, &b->delayBetweenDamage)},
      {"distanceBetweenEachDamage", r.Num(kPositive, &b->distanceBetweenEachDamage)},
      {"timeToDestruction", r.Num(kNonNegative, &b->timeToDestruction)},
      {"looks", r.List<BossLookData>(1, &b->looks, [&r](BossLookData* l) {
         // Thresholds may start at 0. Their order between looks isn't checked here, since each
         // entry is read without sight of the others.
         return r.Fields({{"damageToActivate", r.Int(0, &l->damageToActivate)}, {"parts", Parts(r, 1, &l->parts)}});
       })},
      {"brokenPieces", Parts(r, 1, &b->brokenPieces)},
      {"pieceSpeed", r.Num(kPositive, &b->pieceSpeed)},
      {"pieceRotationSpeed", r.Num(kAny, &b->pieceRotationSpeed)},
      {"pieceMaxDelay", r.Num(kNonNegative, &b->pieceMaxDelay)},
  });
}

// Even a file with one list is an object with a named field, so a bare list at the top is refused
// with "expected an object".
bool ReadBosses(const Reader& r, const json& v, BossesData* d) {
  return r.Object(v, "", {{"bosses", r.List<BossData>(1, &d->bosses, [&r](BossData* b) { return Boss(r, b); })}});
}

// movementSpeedByStage accepts any sign, while sizes must be above 0. minDelay and maxDelay are
// each checked alone, as a closure knows only its own field.
bool ReadAlien(const Reader& r, const json& v, AlienData* d) {
  return r.Object(v, "", {
      {"movementSpeedByStage", r.List(1, &d->movementSpeedByStage, Nums(r, kAny))},
      {"sizeByStage", r.List(1, &d->sizeByStage, Nums(r, kPositive))},
      {"positionsByStage", r.List(1, &d->positionsByStage, V3s(r))},
      {"minDelay", r.Num(kNonNegative, &d->minDelay)},
      {"maxDelay", r.Num(kNonNegative, &d->maxDelay)},
      {"alertOffset", r.V3(&d->alertOffset)},
      {"alertColor", r.Col(&d->alertColor)},
      {"parts", Parts(r, 1, &d->parts)},
  });
}

// "helpers" and "universes" have a least length of 0, so they may be empty lists, but their keys
// must still be present: neither field is marked optional.
bool ReadBlackHole(const Reader& r, const json& v, BlackHoleData* d) {
  // An alias into *d for the nested "camera" table, whose faults carry paths such as
  // "camera.shakeAmount".
  CameraData& cam = d->camera;
  return r.Object(v, "", {
      {"scaleModifier", r.Num(kNonNegative, &d->scaleModifier)},
      {"timeToLerp", r.Num(kPositive, &d->timeToLerp)},
      {"defaultSpellRadius", r.Num(kPositive, &d->defaultSpellRadius)},
      {"maxSpellRadius", r.Num(kPositive, &d->maxSpellRadius)},
      {"touchCounter2", r.Int(0, &d->touchCounter2)},
      {"areaOfInfluenceRadius", r.Num(kPositive, &d->areaOfInfluenceRadius)},
      {"centerRadius", r.Num(kPositive, &d->centerRadius)},
      {"bodySize", r.Num(kPositive, &d->bodySize)},
      {"firstColor", r.List(1, &d->firstColor, Cols(r))},
      {"secondColor", r.List(1, &d->secondColor, Cols(r))},
      {"ringSpeeds", r.List(1, &d->ringSpeeds, Nums(r, kAny))},
      {"helpers", r.List<HelperData>(0, &d->helpers, [&r](HelperData* h) {
         // speed accepts negative values and 0; radius and size must be above 0.
         return r.Fields({{"radius", r.Num(kPositive, &h->radius)},
                          {"speed", r.Num(kAny, &h->speed)},
                          {"size", r.Num(kPositive, &h->size)},
                          {"material", r.Str(&h->material)}});
       })},
      {"backgroundColors", r.List(1, &d->backgroundColors, Cols(r))},
      {"timeBetweenColors", r.Num(kPositive, &d->timeBetweenColors)},
      {"planeScale", r.V3(&d->planeScale)},
      {"planeHeight", r.Num(kAny, &d->planeHeight)},
      {"trailWidth", r.Num(kPositive, &d->trailWidth)},
      {"trailSpeed", r.Num(kPositive, &d->trailSpeed)},
      {"camera", r.Fields({{"orthographicSize", r.Num(kPositive, &cam.orthographicSize)},
                           {"zBossFightPosition", r.Num(kAny, &cam.zBossFightPosition)},
                           {"shakeAmount", r.Num(kNonNegative, &cam.shakeAmount)},
                           {"backgroundColor", r.Col(&cam.backgroundColor)}})},
      {"universes", r.List<UniversePalette>(0, &d->universes, [&r](UniversePalette* u) {
         // The list of universes may be empty, but each one that is given needs all four fields
         // and at least one nebula colour.
         return r.Fields({{"sky", r.Col(&u->sky)},
                          {"nebula", r.List(1, &u->nebula, Cols(r))},
                          {"stars", r.Col(&u->stars)},
                          {"wisp", r.Col(&u->wisp)}});
       })},
  });
}

// None of these is optional, so a colour added to this table must also be added to hud.json, or
// loading stops with "missing field".
Read HudPalette(const Reader& r, Palette* p) {
  return r.Fields({{"panel", r.Col(&p->panel)},   {"panelLight", r.Col(&p->panelLight)},
                   {"accent", r.Col(&p->accent)}, {"gold", r.Col(&p->gold)},
                   {"text", r.Col(&p->text)},     {"textDim", r.Col(&p->textDim)},
                   {"buy", r.Col(&p->buy)},       {"danger", r.Col(&p->danger)},
                   {"dim", r.Col(&p->dim)},       {"bar", r.Col(&p->bar)},
                   {"barFill", r.Col(&p->barFill)}});
}

// Str refuses empty texts, so a label can't be blanked by setting it to "".
Read HudTextFields(const Reader& r, HudTexts* t) {
  return r.Fields({{"offline", r.Str(&t->offline)},           {"offlineMessage", r.Str(&t->offlineMessage)},
                   {"offlineTitle", r.Str(&t->offlineTitle)},
                   {"offlineClose", r.Str(&t->offlineClose)}, {"bossBlock", r.Str(&t->bossBlock)},
                   {"stageBar", r.Str(&t->stageBar)},         {"panelTitle", r.Str(&t->panelTitle)},
                   {"optionsTitle", r.Str(&t->optionsTitle)}, {"quality", r.Str(&t->quality)},
                   {"haptics", r.Str(&t->haptics)},           {"sound", r.Str(&t->sound)},           {"close", r.Str(&t->close)},
                   {"open", r.Str(&t->open)},                 {"options", r.Str(&t->options)},
                   {"reload", r.Str(&t->reload)},             {"turnPhone", r.Str(&t->turnPhone)},
                   {"bossDefeated", r.Str(&t->bossDefeated)},
                   {"universe", r.Str(&t->universe)}});
}

// Runs the palette, font and text tables as nested objects and fills *d directly. The four font
// sizes use the Font rule, the only place it is applied, and upgradeIcons must have exactly three
// entries.
bool ReadHud(const Reader& r, const json& v, HudData* d) {
  FontSizes& f = d->fontSizes;
  return r.Object(v, "", {
      {"palette", HudPalette(r, &d->palette)},
      {"fontSizes", r.Fields({{"small", r.Num(NumRule::Font, &f.small)},
                              {"normal", r.Num(NumRule::Font, &f.normal)},
                              {"large", r.Num(NumRule::Font, &f.large)},
                              {"title", r.Num(NumRule::Font, &f.title)}})},
      {"texts", HudTextFields(r, &d->texts)},
      {"upgradeIcons", r.List(3, 3, &d->upgradeIcons, Strs(r))},
      {"panelHeight", r.Num(kPositive, &d->panelHeight)},
      {"rowHeight", r.Num(kPositive, &d->rowHeight)},
      {"bottomBarHeight", r.Num(kPositive, &d->bottomBarHeight)},
      {"topBarHeight", r.Num(kPositive, &d->topBarHeight)},
      {"bonusShowSeconds", r.Num(kPositive, &d->bonusShowSeconds)},
      {"scaleJumpModifier", r.Num(kPositive, &d->scaleJumpModifier)},
      {"normalizationSpeed", r.Num(kPositive, &d->normalizationSpeed)},
  });
}

// The data files, in the order they are read.
struct FileReader {
  // Used twice: as the key looked up in the document and as the file name shown in messages.
  const char* name;
  // Each entry hands its file's function the one member of GameData that the file fills.
  std::function<bool(const Reader&, const json&, GameData&)> read;
};

// Built on the first call and kept. CheckGameData uses this one list both to read the files and to
// spot unknown ones, so a new data file needs a single entry here. The order decides which file's
// fault is reported first.
const std::vector<FileReader>& Files() {
  static const std::vector<FileReader> files = {
      {"economy", [](const Reader& r, const json& v, GameData& d) { return ReadEconomy(r, v, &d.economy); }},
      {"stages", [](const Reader& r, const json& v, GameData& d) { return ReadStages(r, v, &d.stages); }},
      {"spacemap", [](const Reader& r, const json& v, GameData& d) { return ReadSpaceMap(r, v, &d.spaceMap); }},
      {"materials", [](const Reader& r, const json& v, GameData& d) { return ReadMaterials(r, v, &d.materials); }},
      {"obstacles", [](const Reader& r, const json& v, GameData& d) { return ReadObstacles(r, v, &d.obstacles); }},
      {"bosses", [](const Reader& r, const json& v, GameData& d) { return ReadBosses(r, v, &d.bosses); }},
      {"alien", [](const Reader& r, const json& v, GameData& d) { return ReadAlien(r, v, &d.alien); }},
      {"blackhole", [](const Reader& r, const json& v, GameData& d) { return ReadBlackHole(r, v, &d.blackHole); }},
      {"hud", [](const Reader& r, const json& v, GameData& d) { return ReadHud(r, v, &d.hud); }},
  };
  return files;
}

}  // namespace

// Goes through the listed files, then any extra ones, then the rules across files, and stops at
// the first fault.
bool CheckGameData(const json& doc, GameData* out, std::string* error) {
  if (!doc.is_object()) {
    if (error) *error = "assets: expected a set of data files";
    return false;
  }
  // Filled locally, so *out is untouched unless everything passes.
  GameData data;
  for (const FileReader& f : Files()) {
    // Asked file by file inside the loop: a bad value in economy is reported before a missing
    // stages file.
    if (!doc.contains(f.name)) {
      if (error) *error = std::string("assets/") + f.name + ".json: missing file";
      return false;
    }
    // Lives until the end of this pass, longer than the closures f.read builds around its address.
    const Reader r(f.name, error);
    if (!f.read(r, doc[f.name], data)) return false;
  }
  // Extra files are looked for only after the listed ones have passed. A file misnamed stage.json
  // is therefore reported as stages.json missing and not as unknown.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& files = Files();
    const bool known = std::any_of(files.begin(), files.end(), [&](const FileReader& f) { return it.key() == f.name; });
    if (!known) {
      if (error) *error = "assets/" + it.key() + ".json: unknown data file";
      return false;
    }
  }
  // Must come last, because these rules read the converted data and need every file's part of it
  // filled in.
  if (!CheckDataRules(data, error)) return false;
  // A null `out` gives a check with no result kept.
  if (out) *out = std::move(data);
  return true;
}

}  // namespace eh
