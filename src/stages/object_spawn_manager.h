// The stage spawner: owns the stage table, streams new obstacles in at the spawn
// points, mixes in pop culture objects, caps how many spawned objects live at
// once, turns the size level into stage progress and runs boss fights.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace eh {

class ObjectSpawnManager : public Component {
 public:
  // An ordinary obstacle the stream may bring.
  struct Spawnable {
    const ObjectTemplate* prefab = nullptr;
    int minSizeLevelToSpawn = 1;  // lowest size level at which this entry may come
  };
  // One entry of the stage table.
  struct Stage {
    const ObjectTemplate* boss = nullptr;  // carries a Boss component; may be empty
    int stageLevel = 0;                    // size level at which this stage is reached
  };

  static inline Ref<ObjectSpawnManager> instance;

  std::vector<Spawnable> spawnableList;
  std::vector<const ObjectTemplate*> popCulturePrefabs;
  float timeBetweenPopCulturePrefabs = 10.f;     // seconds
  float curTimeBetweenPopCulturePrefabs = 0.f;   // seconds since the last pop culture pick
  std::vector<Ref<Object>> spawnablePositionsList;  // only their world positions are used
  int lastSpawnablePositionIndex = 0;
  std::vector<Stage> stages;
  bool isOnBossFight = false;
  Ref<Transform> bossSpawnPoint;
  Ref<Transform> bossMoveToPoint;
  int curStage = 0;           // the size level seen by the last UpdateStage (a level, not an index)
  int lastUnlockedStage = 0;  // stageLevel of the stage reached last (saved)
  std::vector<Ref<Object>> spawnedObjectList;  // live objects made by the spawn routine
  float spawnFrequency = 1.f;                  // spawn attempts per second
  int maxConcurrentObjects = 50;

  // Index of the first stage entry whose stageLevel equals lastUnlockedStage, or -1.
  [[nodiscard]] int GetCurrentStageIndex() const;
  // Reads lastUnlockedStage from the store (0 when absent);
  // the argument is not used.
  void UpdateCurrentStage(int curPowerLevel);
  // Re-evaluates the stage after the size level may have changed: feeds the
  // progress bar, or spawns the next stage's boss when the size level reaches it.
  void UpdateStage();
  // Closes a boss fight: stores the stage, resumes spawning, reports a full bar,
  // and returns the camera to normal framing 1 s later. Runs on this component
  // so that it outlives the boss.
  Routine DefeatedBossRoutine();
  void DefeatedBoss();  // starts DefeatedBossRoutine

  // Per-stage tables (indexed by the stage index) must never be read out of
  // range: a stage index that names no element (-1, or past the end) is held
  // within the table. Returns -1 only for an empty table.
  [[nodiscard]] static int ClampStageIndex(int stageIndex, int tableSize);
  // ClampStageIndex, logging one warning per table name the first time a stage
  // index had to be held within that table.
  [[nodiscard]] int StageTableIndex(int stageIndex, int tableSize, std::string_view tableName) const;
  // The same for the current stage index.
  [[nodiscard]] int CurrentStageTableIndex(int tableSize, std::string_view tableName) const {
    return StageTableIndex(GetCurrentStageIndex(), tableSize, tableName);
  }
  // Element of `table` for the current stage under the rule above; `fallback` for an empty table.
  template <class T>
  [[nodiscard]] T StageValue(const std::vector<T>& table, std::string_view tableName,
                             T fallback = T{}) const {
    const int i = CurrentStageTableIndex(static_cast<int>(table.size()), tableName);
    return i < 0 ? fallback : table[static_cast<size_t>(i)];
  }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void SpawnBoss(int bossId);
  const ObjectTemplate* GetSpawnablePrefab();
  Vec3 GetSpawnablePosition();
  Routine SpawnRoutine();
  int SizeLevel() const;

  mutable std::vector<std::string> warnedTables_;
};

}  // namespace eh
