// Sends an alien ship across the field every 30 to 60 s of play outside boss
// fights, with a warning two seconds before it appears at the stage's point.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace eh {

class AlienShipSpawner : public Component {
 public:
  const ObjectTemplate* alienShipPrefab = nullptr;
  Ref<Transform> alienShipSpawnpoint;       // part of this object, moves with it
  Ref<Animator> alienShipAlertAnimator;     // plays "Run"
  std::vector<Vec3> positionsByStage;       // this object's position by current stage index
  float minDelay = 30.f;                    // seconds
  float maxDelay = 60.f;                    // seconds
  float curTime = 0.f;                      // seconds since the last ship
  float nextDelay = 0.f;                    // drawn at creation

  // Moves to the stage's point, warns, and creates a ship 2 s later.
  void SpawnAlien();
  // A fresh uniform draw between minDelay and maxDelay.
  float GetRandomizedDelay();

  void OnCreate() override;
  void OnFrame() override;

 private:
  Routine SpawnRoutine();
};

}  // namespace eh
