// The interface through which the object pool tells an object that it has just
// been handed out (activated and placed).
#pragma once

namespace eh {

class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  // Called by the pool only, after the object has been activated and placed.
  virtual void OnObjectSpawn() = 0;
};

}  // namespace eh
