// A pooled group: a scene object whose direct children are obstacles, handed out
// by the object pool as one. It records its children and their layout on creation.
#pragma once

#include <vector>

#include "obstacles/i_pooled_object.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace eh {

class Obstacle;

class PooledParent : public Component, public IPooledObject {
 public:
  // Parallel lists, element i for direct child i (a null entry for a child without an Obstacle).
  std::vector<Ref<Obstacle>> childObstacles;
  std::vector<Vec3> startObstacleLocalPosition;
  std::vector<Quat> startObstacleRotation;

  // The children keep their own state when the group is handed out.
  void OnObjectSpawn() override;
  // Does nothing; nothing in the game calls it.
  void ResetObstacles();

  void OnCreate() override;
};

}  // namespace eh
