// The rules across the data files, in the order they are checked: material
// names, prices and the alien bounty, template names and the parts' materials, the stage table and
// the per-stage tables, rewards, the pools and the space map, the interface.
#include "scenes/data_rules.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "state/game_controller.h"

namespace eh {
namespace {

using Names = std::set<std::string>;

// Builds the message and hands back false in every case, so a rule can report and stop in one
// return statement. With file "economy" and path "alienBounty" the text starts
// "assets/economy.json: alienBounty: ". A null error drops the text and keeps the verdict.
bool FailAt(std::string* error, const std::string& file, const std::string& path, const std::string& what) {
  if (error) *error = "assets/" + file + ".json: " + path + ": " + what;
  return false;
}

// Indexes in messages count from 0, as in the JSON itself: At("upgrades", 2) gives "upgrades[2]",
// the third entry.
std::string At(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

std::string NoMaterial(const std::string& name) {
  return "no material named \"" + name + "\" in assets/materials.json";
}

std::string NoObstacle(const std::string& name) {
  return "no obstacle named \"" + name + "\" in assets/obstacles.json";
}

// A template because the per-stage tables hold different element types; the length is the one
// thing compared. The caller passes the number of entries in the stage table.
template <class T>
bool SameLength(const std::vector<T>& table, const char* file, const char* field, size_t stages,
                std::string* error) {
  if (table.size() == stages) return true;
  return FailAt(error, file, field,
                "expected one entry per stage (" + std::to_string(stages) + "), found " +
                    std::to_string(table.size()));
}

// Materials and shapes named by a list of parts.
bool CheckParts(const std::vector<PartData>& parts, const Names& materials, const std::string& file,
                const std::string& path, std::string* error) {
  // An empty list passes. Whether a list may be empty is not decided here.
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartData& p = parts[i];
    const std::string at = At(path, i);
    if (!materials.count(p.material)) return FailAt(error, file, at + ".material", NoMaterial(p.material));
    // The mesh name is needed for Custom alone; with another shape its absence is accepted.
    if (p.meshShape == MeshShape::Custom && !p.mesh) {
      return FailAt(error, file, at + ".mesh", "missing field (a Custom shape needs a mesh name)");
    }
    // The scale is optional and an absent one is skipped. Zero on an axis passes, a negative value
    // on one axis is enough to fail.
    if (p.scale && (p.scale->x < 0.f || p.scale->y < 0.f || p.scale->z < 0.f)) {
      return FailAt(error, file, at + ".scale", "must not be negative");
    }
  }
  return true;
}

// Fills the set that the later checks look materials up in, so it has to run before them. On a
// duplicate the message points at the second entry of that name, and the set is left half filled.
bool CheckMaterialNames(const GameData& d, Names* materials, std::string* error) {
  const auto& mats = d.materials.materials;
  for (size_t i = 0; i < mats.size(); ++i) {
    if (!materials->insert(mats[i].name).second) {
      return FailAt(error, "materials", At("materials", i) + ".name", "repeats \"" + mats[i].name + "\"");
    }
  }
  return true;
}

// Every price at every level up to the maximum fits in 32 bits.
bool CheckPrices(const EconomyData& economy, std::string* error) {
  for (size_t i = 0; i < economy.upgrades.size(); ++i) {
    const UpgradeData& u = economy.upgrades[i];
    // Widened to 64 bits before the multiplication. In 32 bits the product could wrap and look
    // small enough to pass.
    const int64_t base = u.basePrice;
    // Level 0 and the maximum level itself are both priced. The loop stops at the first level that
    // fails, so the message names the lowest one.
    for (int level = 0; level <= u.maxLevel; ++level) {
      const int f = GameController::PriceFactor(economy.priceIncreaseFactor, level);
      const int64_t price = base * static_cast<int64_t>(f);
      // A factor below 1 fails too, whatever the product is. With base 100 a factor of 21474836
      // gives 2147483600 and passes; 21474837 gives 2147483700 and fails.
      if (f < 1 || price >= 2147483648ll) {
        return FailAt(error, "economy", At("upgrades", i) + ".maxLevel",
                      "the price at level " + std::to_string(level) + " (" + std::to_string(base) + " x " +
                          std::to_string(f) + ") does not stay below 2147483648");
      }
    }
  }
  return true;
}

// The alien bounty is paid as a 32-bit product with the cash bonus: it must not
// wrap at the cash upgrade's maximum level.
bool CheckAlienBounty(const EconomyData& economy, std::string* error) {
  const int64_t bounty = economy.alienBounty;
  // The cash upgrade is found by its position, index 2, not by its name. The list must hold at
  // least three entries, and reordering them would change what is checked here.
  const int64_t cashLevel = economy.upgrades[2].maxLevel;
  // The multiplier is the level plus one. A bounty of 1000000 passes at level 2146 (x 2147 =
  // 2147000000) and fails at level 2147 (x 2148 = 2148000000).
  if (bounty * (cashLevel + 1) > 2147483647ll) {
    return FailAt(error, "economy", "alienBounty",
                  "the bounty at cash level " + std::to_string(cashLevel) + " (" + std::to_string(bounty) + " x " +
                      std::to_string(cashLevel + 1) + ") does not stay below 2147483648");
  }
  return true;
}

// Adds each name to two sets: templates, shared with the bosses and the fixed names so that a name
// is used once overall, and obstacles, which answers later whether a name is an obstacle.
bool CheckObstacleTemplates(const GameData& d, const Names& materials, Names* templates, Names* obstacles,
                            std::string* error) {
  if (!materials.count(d.obstacles.trailMaterial)) {
    return FailAt(error, "obstacles", "trailMaterial", "no material of that name in assets/materials.json");
  }
  const auto& obs = d.obstacles.obstacles;
  for (size_t i = 0; i < obs.size(); ++i) {
    const std::string at = At("obstacles", i);
    // The set arrives holding the fixed template names, so an obstacle that takes one of those is
    // reported as a repeat even when the file lists it once.
    if (!templates->insert(obs[i].name).second) {
      return FailAt(error, "obstacles", at + ".name", "repeats \"" + obs[i].name + "\"");
    }
    obstacles->insert(obs[i].name);
    if (!CheckParts(obs[i].parts, materials, "obstacles", at + ".parts", error)) return false;
  }
  return true;
}

// Looks come in rising damage from 0, each below the boss's health.
bool CheckBoss(const BossData& b, const std::string& at, const Names& materials, std::string* error) {
  // Reads the first look without testing for an empty list, so at least one look must be there
  // already.
  if (b.looks[0].damageToActivate != 0) {
    return FailAt(error, "bosses", at + ".looks[0].damageToActivate", "the first look must start at 0");
  }
  for (size_t k = 0; k < b.looks.size(); ++k) {
    const std::string lookAt = At(at + ".looks", k);
    // Equal thresholds fail as well as falling ones. With health 100, looks at 0, 40, 80 pass,
    // while 0, 40, 40 stops at looks[2].
    if (k > 0 && b.looks[k].damageToActivate <= b.looks[k - 1].damageToActivate) {
      return FailAt(error, "bosses", lookAt + ".damageToActivate", "looks must come in rising damage");
    }
    // A threshold equal to the health is refused: with health 100 a look may start at 99 but not
    // at 100.
    if (b.looks[k].damageToActivate >= b.health) {
      return FailAt(error, "bosses", lookAt + ".damageToActivate", "must be below the boss's health");
    }
    if (!CheckParts(b.looks[k].parts, materials, "bosses", lookAt + ".parts", error)) return false;
  }
  return CheckParts(b.brokenPieces, materials, "bosses", at + ".brokenPieces", error);
}

// Continues with the templates set that the obstacles filled, so a boss named like an obstacle is
// caught here. The bosses set is what the stage table is checked against afterwards.
bool CheckBossTemplates(const GameData& d, const Names& materials, Names* templates, Names* bosses,
                        std::string* error) {
  const auto& list = d.bosses.bosses;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = At("bosses", i);
    if (!templates->insert(list[i].name).second) {
      return FailAt(error, "bosses", at + ".name", "repeats \"" + list[i].name + "\"");
    }
    bosses->insert(list[i].name);
    if (!CheckBoss(list[i], at, materials, error)) return false;
  }
  return true;
}

// Helpers carry a material but are not parts, so CheckParts does not cover them. No helpers at all
// is accepted.
bool CheckHelpers(const BlackHoleData& bh, const Names& materials, std::string* error) {
  for (size_t i = 0; i < bh.helpers.size(); ++i) {
    if (!materials.count(bh.helpers[i].material)) {
      return FailAt(error, "blackhole", At("helpers", i) + ".material", NoMaterial(bh.helpers[i].material));
    }
  }
  return true;
}

// Levels rise from 0; every stage after the first has a boss, except that the
// last may have none; the size upgrade reaches the last stage.
bool CheckStageTable(const GameData& d, const Names& bosses, std::string* error) {
  const auto& stages = d.stages.stages;
  // Relies on a stage table that is not empty, as does the call to back() further down.
  if (stages[0].stageLevel != 0) {
    return FailAt(error, "stages", "stages[0].stageLevel", "the first stage must start at level 0");
  }
  // Starts at 1 because each entry is compared with the one before it; the first stage has its own
  // rules before and after the loop.
  for (size_t i = 1; i < stages.size(); ++i) {
    const std::string at = At("stages", i);
    if (stages[i].stageLevel <= stages[i - 1].stageLevel) {
      return FailAt(error, "stages", at + ".stageLevel", "stage levels must rise from entry to entry");
    }
    const bool last = i + 1 == stages.size();
    // An absent boss is accepted in the final entry only. A boss that is named there must still
    // exist.
    if (!stages[i].boss) {
      if (!last) return FailAt(error, "stages", at + ".boss", "every stage after the first needs a boss");
    } else if (!bosses.count(*stages[i].boss)) {
      return FailAt(error, "stages", at + ".boss", "no boss named \"" + *stages[i].boss + "\" in assets/bosses.json");
    }
  }
  // The first stage may go without a boss, but a name given there has to resolve like the others.
  if (stages[0].boss && !bosses.count(*stages[0].boss)) {
    return FailAt(error, "stages", "stages[0].boss", "no boss of that name in assets/bosses.json");
  }
  const int lastLevel = stages.back().stageLevel;
  // Uses upgrade 0 by position. With stage levels 0, 10, 25 its maximum level must be 25 or more,
  // or the last stage could not be reached.
  if (d.economy.upgrades[0].maxLevel < lastLevel) {
    return FailAt(error, "economy", "upgrades[0].maxLevel",
                  "must reach the last stage's level " + std::to_string(lastLevel));
  }
  return true;
}

bool CheckPerStageTables(const GameData& d, std::string* error) {
  const StagesData& st = d.stages;
  const size_t n = st.stages.size();
  // The && chain stops at the first table of the wrong length, so the message describes that one
  // and is not overwritten by a later one.
  return SameLength(st.sizeScaleByStage, "stages", "sizeScaleByStage", n, error) &&
         SameLength(st.valueScaleByStage, "stages", "valueScaleByStage", n, error) &&
         SameLength(st.rewardTextScaleByStage, "stages", "rewardTextScaleByStage", n, error) &&
         SameLength(st.stageIcons, "stages", "stageIcons", n, error) &&
         SameLength(d.alien.movementSpeedByStage, "alien", "movementSpeedByStage", n, error) &&
         SameLength(d.alien.sizeByStage, "alien", "sizeByStage", n, error) &&
         SameLength(d.alien.positionsByStage, "alien", "positionsByStage", n, error);
}

// Looks names up among the obstacles, not among all templates: a boss or one of the fixed
// templates is refused here.
bool CheckSpawnNames(const StagesData& st, const Names& obstacles, std::string* error) {
  for (size_t i = 0; i < st.spawnables.size(); ++i) {
    const std::string& t = st.spawnables[i].templateName;
    if (!obstacles.count(t)) return FailAt(error, "stages", At("spawnables", i) + ".template", NoObstacle(t));
  }
  for (size_t i = 0; i < st.popCulture.size(); ++i) {
    if (!obstacles.count(st.popCulture[i])) {
      return FailAt(error, "stages", At("popCulture", i), NoObstacle(st.popCulture[i]));
    }
  }
  return true;
}

// Rewards stay 32-bit at every stage, with room for the cash bonus.
bool CheckRewards(const GameData& d, std::string* error) {
  const auto& obs = d.obstacles.obstacles;
  for (size_t i = 0; i < obs.size(); ++i) {
    for (size_t s = 0; s < d.stages.valueScaleByStage.size(); ++s) {
      // Computed as a double, so a large value times a large scale cannot wrap before it is
      // compared.
      const double v = static_cast<double>(obs[i].value) * d.stages.valueScaleByStage[s];
      // The limit is 2147483648 / 64 = 33554432, which leaves a factor of 64 for the bonus. A
      // value of 1000000 passes at scale 33 and fails at scale 34.
      if (v >= 2147483648.0 / 64.0) {
        return FailAt(error, "obstacles", At("obstacles", i) + ".value",
                      "the reward at stage " + std::to_string(s) + " is too large for the cash bonus");
      }
    }
  }
  return true;
}

// Pools have their own tags, hold obstacles, and cover the twelve planets and
// seven meteors the map asks for; the map asks for no more than its slots.
bool CheckSpaceMap(const SpaceMapData& map, const Names& obstacles, std::string* error) {
  Names tags;
  for (size_t i = 0; i < map.pools.size(); ++i) {
    const PoolData& p = map.pools[i];
    const std::string at = At("pools", i);
    // Two pools may share a template, but not a tag.
    if (!tags.insert(p.tag).second) return FailAt(error, "spacemap", at + ".tag", "repeats \"" + p.tag + "\"");
    if (!obstacles.count(p.templateName)) {
      return FailAt(error, "spacemap", at + ".template", NoObstacle(p.templateName));
    }
  }
  // Planet tags count from 1 to 12, while the meteor tags below count from 0 to 6. Further pools
  // with other tags are allowed.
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
  // The cast makes both sides unsigned; a negative count would turn into a huge number and fail. A
  // count equal to the number of slots passes.
  if (static_cast<size_t>(map.planetsQtd) > map.planetSlots.size()) {
    return FailAt(error, "spacemap", "planetsQtd", "more planets than planet slots");
  }
  if (static_cast<size_t>(map.meteorsQtd) > map.meteorSlots.size()) {
    return FailAt(error, "spacemap", "meteorsQtd", "more meteors than meteor slots");
  }
  return true;
}

}  // namespace

// The order of the calls matters: the name sets are filled by the first checks and read by later
// ones, and the stage table is checked before the tables measured against it. The data itself is
// not changed, and the sets last for one call.
bool CheckDataRules(const GameData& d, std::string* error) {
  Names materials;
  if (!CheckMaterialNames(d, &materials, error)) return false;
  if (!CheckPrices(d.economy, error)) return false;
  if (!CheckAlienBounty(d.economy, error)) return false;
  // Seeding the set with the fixed names reserves them before a file's own names are added.
  Names templates = {kHitEffectTemplate, kAlienTemplate, kCoinTemplate};
  Names obstacles, bosses;
  if (!CheckObstacleTemplates(d, materials, &templates, &obstacles, error)) return false;
  if (!CheckBossTemplates(d, materials, &templates, &bosses, error)) return false;
  if (!CheckParts(d.alien.parts, materials, "alien", "parts", error)) return false;
  if (!CheckHelpers(d.blackHole, materials, error)) return false;
  if (!CheckStageTable(d, bosses, error)) return false;
  if (!CheckPerStageTables(d, error)) return false;
  // Equal delays are allowed.
  if (d.alien.minDelay > d.alien.maxDelay) return FailAt(error, "alien", "minDelay", "must not exceed maxDelay");
  if (!CheckSpawnNames(d.stages, obstacles, error)) return false;
  if (!CheckRewards(d, error)) return false;
  if (!CheckSpaceMap(d.spaceMap, obstacles, error)) return false;
  // A plain search, so the placeholder may stand anywhere in the text but must match in upper
  // case, brackets included.
  if (d.hud.texts.offline.find("<REWARD>") == std::string::npos) {
    return FailAt(error, "hud", "texts.offline", "must contain the placeholder <REWARD>");
  }
  if (d.blackHole.maxSpellRadius < d.blackHole.defaultSpellRadius) {
    return FailAt(error, "blackhole", "maxSpellRadius", "must not be below defaultSpellRadius");
  }
  return true;
}

}  // namespace eh
