/*
 * Counts play time up to a random delay, then moves this object to the stage's point and starts
 * the warning routine that creates the ship. Each spawn draws the next delay, and the count
 * restarts as the warning begins, so the two warning seconds are part of the next interval.
 */
#include "stages/alien_ship_spawner.h"

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/time.h"
#include "stages/object_spawn_manager.h"

namespace eh {

namespace {
const Quat kIdentity{1.f, 0.f, 0.f, 0.f};
}  // namespace

// Without this draw nextDelay would still be 0 and a ship would be announced almost at once.
void AlienShipSpawner::OnCreate() { nextDelay = GetRandomizedDelay(); }

float AlienShipSpawner::GetRandomizedDelay() { return random().Range(minDelay, maxDelay); }

void AlienShipSpawner::OnFrame() {
  const ObjectSpawnManager* manager = ObjectSpawnManager::instance.get();
  // The count stands still during boss fights.
  if (manager && manager->isOnBossFight) return;
  curTime += time().deltaTime();
  if (curTime > nextDelay) {
    curTime = 0.f;
    SpawnAlien();
  }
}

void AlienShipSpawner::SpawnAlien() {
  const int count = static_cast<int>(positionsByStage.size());
  const ObjectSpawnManager* manager = ObjectSpawnManager::instance.get();
  const int i = manager ? manager->CurrentStageTableIndex(count, "positionsByStage")
                        : ObjectSpawnManager::ClampStageIndex(-1, count);
  if (i >= 0) transform().SetPosition(positionsByStage[static_cast<size_t>(i)]);
  StartRoutine(SpawnRoutine());
  nextDelay = GetRandomizedDelay();
}

Routine AlienShipSpawner::SpawnRoutine() {
  if (alienShipAlertAnimator) alienShipAlertAnimator->SetTrigger("Run");
  engine().audio().Play("alien.warn");
  co_await WaitSeconds{2.f};
  if (!alienShipPrefab) co_return;
  // Read after the wait, so the ship appears where the spawn point is by then.
  const Vec3 at = alienShipSpawnpoint ? alienShipSpawnpoint->position() : transform().position();
  scene().Instantiate(*alienShipPrefab, at, kIdentity);
}

}  // namespace eh
