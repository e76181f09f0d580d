// Collisions: sphere and capsule colliders, rigid bodies, trigger entry and
// sphere casts. Shapes follow their object's world transform (radius scaled by
// the largest axis of the world scale). The engine runs Step() after each fixed
// step's callbacks; trigger entries found there go to both objects' components.
// Queries see colliders where they stood at the last Step() (or SyncTransforms());
// a collider enabled since then is seen where it stands at the query.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace eh {

class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.f};  // local offset
  // A disabled collider (SetEnabled(false)) or one on an inactive object takes part in nothing.

  // Rigid body on this object or its nearest ancestor that has one.
  Rigidbody* attachedRigidbody() const;
  // World-space segment (a == b for a sphere) and radius.
  virtual void WorldShape(Vec3* a, Vec3* b, float* radius) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // A collider freed while it is registered (its object freed without
  // OnDestroy, as a scene torn down on its own does) leaves the world here.
  ~Collider() override;

  // Engine-internal bookkeeping.
  int32_t proxy = -1;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  void WorldShape(Vec3* a, Vec3* b, float* radius) const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;  // end to end, including the caps
  int direction = 1;   // axis of the capsule: 0 x, 1 y, 2 z
  void WorldShape(Vec3* a, Vec3* b, float* radius) const override;
};

class Rigidbody : public Component {
 public:
  // Found by kind: every collision pair asks for its objects' bodies.
  using KindClass = Rigidbody;
  static constexpr Kind kOwnKind = Kind::Rigidbody;
  Rigidbody() { SetKind(kOwnKind); }
  Vec3 velocity{0.f};      // world units per second; moves the object unless kinematic
  bool isKinematic = true;
  Vec3 position() const { return transform().position(); }
  void MovePosition(const Vec3& p) { transform().SetPosition(p); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Engine-internal bookkeeping.
  int32_t bodyIndex = -1;
};

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};  // unit length
};

struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
  Collider* collider = nullptr;
};

// The scene's collision world. Owned by the engine.
class Physics {
 public:
  Physics();
  ~Physics();

  // Nearest non-trigger collider hit by a sphere of `radius` swept from ray.origin
  // along ray.direction for up to maxDistance; all layers. False when nothing is hit.
  bool SphereCast(const Ray& ray, float radius, RaycastHit* hit,
                  float maxDistance = std::numeric_limits<float>::infinity());
  // The same without the broad phase, for tests and benchmarks.
  bool SphereCastBruteForce(const Ray& ray, float radius, RaycastHit* hit,
                            float maxDistance = std::numeric_limits<float>::infinity());

  // Moves non-kinematic bodies by velocity × dt, refreshes the broad phase and
  // delivers trigger entries for pairs that started to overlap in this step.
  void Step(float dt);

  // Brings every collider's world shape up to date now, for queries made after
  // moving objects outside the fixed step. Step() does this itself.
  void SyncTransforms();

  // Registration (called by colliders as they become active).
  void Add(Collider* c);
  void Remove(Collider* c);
  size_t colliderCount() const;
  // Registration of rigid bodies (called by Rigidbody as it becomes active).
  void AddBody(Rigidbody* body);
  void RemoveBody(Rigidbody* body);

  // Pairs whose overlap began in the last Step (for tests).
  struct Pair {
    Collider* a;
    Collider* b;
  };
  const std::vector<Pair>& lastEntries() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eh
