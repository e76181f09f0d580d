/*
 * Fills three lists in one pass over the direct children at creation; handing the group out later
 * changes nothing in them.
 */
#include "obstacles/pooled_parent.h"

#include "obstacles/obstacle.h"

namespace eh {

void PooledParent::OnCreate() {
  for (Transform* child : transform().children()) {
    childObstacles.push_back(child->object().GetComponent<Obstacle>());
    startObstacleLocalPosition.push_back(child->localPosition);
    startObstacleRotation.push_back(child->localRotation);
  }
}

void PooledParent::OnObjectSpawn() {}

void PooledParent::ResetObstacles() {}

}  // namespace eh
