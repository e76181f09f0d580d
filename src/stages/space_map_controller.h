// Fills the space map's planet and meteor slots from the object pools: once as
// soon as the pools are ready, then again every time the refill timer runs out.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace eh {

class ObjectPooler;

class SpaceMapController : public Component {
 public:
  Ref<Transform> planetPositions_Parent;  // direct children are the planet slots
  Ref<Transform> meteorPositions_Parent;  // direct children are the meteor slots
  float spawnTimer = 0.f;                 // seconds to the next timed refill
  float defaultSpawnTimer = 0.f;          // the refill period, copied at first frame
  bool canSpawn = false;                  // true only in the frame a timed refill ran
  Ref<ObjectPooler> objectPooler;         // taken from ObjectPooler::instance at first frame
  int planetsQtd = 0;                     // planets placed per refill
  int meteorsQtd = 0;                     // meteors placed per refill
  std::vector<Ref<Transform>> planetsPossiblePositions;  // free planet slots during a refill
  std::vector<Ref<Transform>> meteorsPossiblePositions;  // free meteor slots during a refill

  // One refill: planetsQtd planets and meteorsQtd meteors on distinct random slots.
  void RandomizePositions();
  // Start-up routine: waits for the pools, then refills once.
  Routine FillPositions();

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace eh
