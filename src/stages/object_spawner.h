// A holder for a reference to the object pool; the game does not use it.
#pragma once

#include "platform/handle.h"
#include "platform/scene.h"

namespace eh {

class ObjectPooler;

class ObjectSpawner : public Component {
 public:
  Ref<ObjectPooler> objectPooler;
};

}  // namespace eh
