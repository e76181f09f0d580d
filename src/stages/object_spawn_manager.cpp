#include "stages/object_spawn_manager.h"

#include <algorithm>
#include <string>

#include "blackhole/game_camera.h"
#include "blackhole/player_controller.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/singleton.h"
#include "platform/time.h"
#include "stages/boss.h"
#include "state/game_controller.h"
#include "state/save_keys.h"
#include "ui/progress_bar_to_next_stage.h"
#include "ui/tutorial_controller.h"

namespace eh {

namespace {
const Quat kIdentity{1.f, 0.f, 0.f, 0.f};
}  // namespace

void ObjectSpawnManager::OnCreate() { ClaimSingleton(this); }

void ObjectSpawnManager::OnFirstFrame() { StartRoutine(SpawnRoutine()); }

void ObjectSpawnManager::OnFrame() {
  // Runs in boss fights too: the first object after a long fight is a pop culture one.
  curTimeBetweenPopCulturePrefabs += time().deltaTime();
}

int ObjectSpawnManager::SizeLevel() const {
  GameController* gc = GameController::instance.get();
  if (!gc || gc->powerUpLevel.empty()) return 0;
  return gc->powerUpLevel[0];
}

int ObjectSpawnManager::GetCurrentStageIndex() const {
  for (size_t i = 0; i < stages.size(); ++i) {
    if (stages[i].stageLevel == lastUnlockedStage) return static_cast<int>(i);
  }
  return -1;
}

int ObjectSpawnManager::ClampStageIndex(int stageIndex, int tableSize) {
  if (tableSize <= 0) return -1;
  return ClampInt(stageIndex, 0, tableSize - 1);
}

int ObjectSpawnManager::StageTableIndex(int stageIndex, int tableSize,
                                        std::string_view tableName) const {
  const int i = ClampStageIndex(stageIndex, tableSize);
  if (i != stageIndex &&
      std::find(warnedTables_.begin(), warnedTables_.end(), tableName) == warnedTables_.end()) {
    warnedTables_.emplace_back(tableName);
    std::string line = "Stage table ";
    line += tableName;
    line += " has no entry for stage index " + std::to_string(stageIndex);
    line += i < 0 ? "; it is empty" : "; using entry " + std::to_string(i);
    log().Warning(line);
  }
  return i;
}

void ObjectSpawnManager::UpdateCurrentStage(int /*curPowerLevel*/) {
  lastUnlockedStage = save_keys::LastUnlockedStage().ReadInt(prefs());
}

void ObjectSpawnManager::UpdateStage() {
  curStage = SizeLevel();
  if (stages.empty()) return;
  ProgressBarToNextStage* bar = ProgressBarToNextStage::instance.get();

  if (curStage >= stages.back().stageLevel) {
    // The last stage is reached: no more progress to show and no boss to come.
    if (bar) bar->DisableProgressBar();
  } else {
    const int i = GetCurrentStageIndex();
    const int next = i + 1;
    // A stored stage beyond the size level can name the last entry, which has no next one.
    if (i >= 0 && next < static_cast<int>(stages.size())) {
      const Stage& nextStage = stages[static_cast<size_t>(next)];
      if (curStage == nextStage.stageLevel && nextStage.boss) {
        SpawnBoss(next);
        if (bar) bar->FillBar();
      } else if (bar) {
        // Stored stages can be anything: the differences wrap like the game's other 32-bit sums.
        bar->UpdateProgressBar(SubWrap32(curStage, lastUnlockedStage),
                               SubWrap32(nextStage.stageLevel, lastUnlockedStage));
      }
    }
  }

  // Moving on in memory at once: during a boss fight the current stage already
  // names the boss's stage, and a repeated update does not spawn it again.
  for (const Stage& s : stages) {
    if (s.stageLevel == curStage) {
      lastUnlockedStage = curStage;
      break;
    }
  }
}

void ObjectSpawnManager::SpawnBoss(int bossId) {
  isOnBossFight = true;
  engine().audio().Play("boss.arrive");

  const Stage& stage = stages[static_cast<size_t>(bossId)];
  const Vec3 at = bossSpawnPoint ? bossSpawnPoint->position() : Vec3(0.f);
  if (Object* bossObject = scene().Instantiate(*stage.boss, at, kIdentity)) {
    Boss* boss = bossObject->GetComponent<Boss>();
    if (!boss) boss = bossObject->GetComponentInChildren<Boss>(true);
    if (boss) boss->moveToPos = bossMoveToPoint;
  }

  if (GameCamera* cam = GameCamera::instance.get()) cam->isInBossFight = true;

  if (stages.size() > 1 && curStage == stages[1].stageLevel) {
    if (TutorialController* tutorial = TutorialController::instance.get()) {
      tutorial->ThirdTutorialFunction();
    }
  }

  // Zoom out to frame the boss's stage; lastUnlockedStage still names the previous stage.
  PlayerController* player = PlayerController::instance.get();
  if (!player) return;
  const int sizeLevel = save_keys::PowerUpLevel(0).ReadInt(prefs());
  const int bossStageIndex =
      ClampStageIndex(GetCurrentStageIndex() + 1, static_cast<int>(stages.size()));
  const int bossStageLevel = stages[static_cast<size_t>(bossStageIndex)].stageLevel;
  const float target =
      player->defaultOrthoSize + (player->scaleModifier * static_cast<float>(sizeLevel) + 1.f) *
                                     static_cast<float>(MulWrap32(bossStageLevel, 6));
  player->StartRoutine(player->LerpCameraSizeFunctionSetupCamera(target, 0.5f));
}

Routine ObjectSpawnManager::DefeatedBossRoutine() {
  lastUnlockedStage = curStage;
  save_keys::LastUnlockedStage().WriteInt(prefs(), lastUnlockedStage);
  prefs().Save();
  isOnBossFight = false;
  if (ProgressBarToNextStage* bar = ProgressBarToNextStage::instance.get()) {
    bar->UpdateProgressBar(1, 1);
    bar->ChangeSprites();  // the beaten stage is now the current one
  }

  co_await WaitSeconds{1.f};
  if (GameCamera* cam = GameCamera::instance.get()) cam->isInBossFight = false;
  co_await WaitSeconds{1.5f};
}

void ObjectSpawnManager::DefeatedBoss() { StartRoutine(DefeatedBossRoutine()); }

const ObjectTemplate* ObjectSpawnManager::GetSpawnablePrefab() {
  if (curTimeBetweenPopCulturePrefabs >= timeBetweenPopCulturePrefabs) {
    curTimeBetweenPopCulturePrefabs = 0.f;
    if (popCulturePrefabs.empty()) return nullptr;
    const int r = random().Range(0, static_cast<int>(popCulturePrefabs.size()));
    return popCulturePrefabs[static_cast<size_t>(r)];
  }
  if (spawnableList.empty()) return nullptr;
  // One draw per attempt: an entry the black hole is too small for spawns nothing.
  const int r = random().Range(0, static_cast<int>(spawnableList.size()));
  const Spawnable& entry = spawnableList[static_cast<size_t>(r)];
  if (SizeLevel() >= entry.minSizeLevelToSpawn) return entry.prefab;
  return nullptr;
}

Vec3 ObjectSpawnManager::GetSpawnablePosition() {
  const int n = static_cast<int>(spawnablePositionsList.size());
  int r = random().Range(0, n);
  if (r == lastSpawnablePositionIndex) {
    ++r;
    if (r >= n) r = 0;
  }
  lastSpawnablePositionIndex = r;
  const Object* point = spawnablePositionsList[static_cast<size_t>(r)].get();
  return point ? point->transform().position() : Vec3(0.f);
}

Routine ObjectSpawnManager::SpawnRoutine() {
  for (;;) {
    co_await WaitSeconds{1.f / spawnFrequency};
    if (isOnBossFight) continue;
    const ObjectTemplate* prefab = GetSpawnablePrefab();
    if (!prefab) continue;
    // Objects destroyed without leaving the list would hold the cap forever.
    std::erase_if(spawnedObjectList, [](const Ref<Object>& o) { return o == nullptr; });
    if (static_cast<int>(spawnedObjectList.size()) >= maxConcurrentObjects) continue;
    if (spawnablePositionsList.empty()) continue;
    const Vec3 at = GetSpawnablePosition();
    Object* spawned = scene().Instantiate(*prefab, at, kIdentity);
    if (spawned) spawnedObjectList.emplace_back(spawned);
  }
}

}  // namespace eh
