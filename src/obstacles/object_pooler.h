// Pools of ready-made scene objects, one first-in-first-out queue per tag,
// filled once at the first frame and handed out on request. A request reuses the
// object handed out longest ago when it has been switched off meanwhile, and
// otherwise makes one more, so a pool never refuses a known tag.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace eh {

// Describes one pool; the scene supplies the list.
struct Pool {
  std::string tag;                        // key of the pool (exact, case-sensitive)
  const ObjectTemplate* prefab = nullptr; // every object of the pool is made from it
  int size = 0;                           // objects made when the pool is filled
  int minPlayerSize = 0;                  // carried along; nothing reads it
};

class ObjectPooler : public Component {
 public:
  static inline Ref<ObjectPooler> instance;

  // True once every pool has been filled; no request is served before.
  bool canSpawn = false;
  std::vector<Pool> pools;
  // Every object ever made for a tag, the least recently handed out at the front.
  std::map<std::string, std::deque<Ref<Object>>, std::less<>> poolDictionary;

  // Hands out an object of pool `tag`, active, at `position` and `rotation`
  // (world), after calling OnObjectSpawn on its first IPooledObject. Null before
  // the pools are filled or for an unknown tag (which logs a warning).
  Object* SpawnFromPool(std::string_view tag, const Vec3& position, const Quat& rotation);

  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  Object* MakeObject(const ObjectTemplate& prefab);
};

}  // namespace eh
