#include "obstacles/object_pooler.h"

#include <string>
#include <utility>

#include "obstacles/i_pooled_object.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/singleton.h"

namespace eh {

void ObjectPooler::OnCreate() { ClaimSingleton(this); }

Object* ObjectPooler::MakeObject(const ObjectTemplate& prefab) {
  return scene().Instantiate(prefab);
}

void ObjectPooler::OnFirstFrame() {
  poolDictionary.clear();
  for (const Pool& pool : pools) {
    std::deque<Ref<Object>> queue;
    for (int i = 0; i < pool.size && pool.prefab; ++i) {
      Object* obj = MakeObject(*pool.prefab);
      obj->SetActive(false);
      queue.push_back(obj);
    }
    // A repeated tag is a configuration error: the second entry is refused and the
    // pools stay closed.
    if (!poolDictionary.emplace(pool.tag, std::move(queue)).second) {
      log().Warning("Pool with tag " + pool.tag + " is listed twice; the pools stay closed");
      return;
    }
  }
  canSpawn = true;
}

Object* ObjectPooler::SpawnFromPool(std::string_view tag, const Vec3& position,
                                    const Quat& rotation) {
  if (!canSpawn) return nullptr;
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) {
    std::string line = "Pool with tag ";
    line += tag;
    line += "doesnt exist";
    log().Warning(line);
    return nullptr;
  }
  std::deque<Ref<Object>>& queue = it->second;

  // Entries of objects destroyed by their own behaviour are dropped as they reach the head.
  while (!queue.empty() && !queue.front()) queue.pop_front();

  Object* obj = nullptr;
  if (!queue.empty() && !queue.front()->activeSelf()) {
    obj = queue.front().get();
    queue.pop_front();
  } else {
    // Every object of the pool is in use (or there is none): make one more.
    for (const Pool& pool : pools) {
      if (pool.tag == tag) {
        if (pool.prefab) obj = MakeObject(*pool.prefab);
        break;
      }
    }
    if (!obj) return nullptr;
  }

  obj->SetActive(true);
  obj->transform().SetPosition(position);
  obj->transform().SetRotation(rotation);
  if (auto* pooled = obj->GetComponent<IPooledObject>()) pooled->OnObjectSpawn();
  queue.push_back(obj);
  return obj;
}

}  // namespace eh
