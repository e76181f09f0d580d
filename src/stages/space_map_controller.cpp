#include "stages/space_map_controller.h"

#include <string>

#include "obstacles/object_pooler.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/singleton.h"
#include "platform/time.h"

namespace eh {

namespace {

const char* FlagText(bool b) { return b ? "True" : "False"; }

void CollectChildren(const Ref<Transform>& parent, std::vector<Ref<Transform>>& out) {
  out.clear();
  if (!parent) return;
  for (Transform* child : parent->children()) out.emplace_back(child);
}

// Fills `count` distinct slots of `slots` (drawn slot first, then kind) from the
// pools named prefix + kind, kind in [minKind, maxKindExclusive).
void PlaceOnSlots(Random& random, ObjectPooler* pooler, std::vector<Ref<Transform>>& slots,
                  int count, const char* prefix, int minKind, int maxKindExclusive) {
  for (int n = 0; n < count && !slots.empty(); ++n) {
    const int i = random.Range(0, static_cast<int>(slots.size()));
    const int kind = random.Range(minKind, maxKindExclusive);
    Transform* slot = slots[static_cast<size_t>(i)].get();
    if (pooler && slot) {
      pooler->SpawnFromPool(prefix + std::to_string(kind), slot->position(), slot->rotation());
    }
    slots.erase(slots.begin() + i);
  }
}

}  // namespace

void SpaceMapController::OnFirstFrame() {
  defaultSpawnTimer = spawnTimer;
  objectPooler = ObjectPooler::instance;
  log().Info(FlagText(objectPooler && objectPooler->canSpawn));
  StartRoutine(FillPositions());
}

Routine SpaceMapController::FillPositions() {
  for (;;) {
    if (!objectPooler) objectPooler = ObjectPooler::instance;
    if (objectPooler && objectPooler->canSpawn) break;
    co_await NextFrame{};
  }
  log().Info(FlagText(true));
  RandomizePositions();
}

void SpaceMapController::OnFrame() {
  if (canSpawn) {
    // The frame after a timed refill does not count down.
    canSpawn = false;
    return;
  }
  if (spawnTimer > 0.1f) {
    spawnTimer -= time().deltaTime();
  } else {
    canSpawn = true;
    RandomizePositions();
    spawnTimer = defaultSpawnTimer;
  }
}

void SpaceMapController::RandomizePositions() {
  CollectChildren(planetPositions_Parent, planetsPossiblePositions);
  CollectChildren(meteorPositions_Parent, meteorsPossiblePositions);
  ObjectPooler* pooler = ReferenceOrInstance(objectPooler);
  // A quantity above the number of slots stops when the slots run out.
  PlaceOnSlots(random(), pooler, planetsPossiblePositions, planetsQtd, "planet_", 1, 13);
  PlaceOnSlots(random(), pooler, meteorsPossiblePositions, meteorsQtd, "meteor_", 0, 7);
}

}  // namespace eh
