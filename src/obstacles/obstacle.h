// A destructible space object: planets, meteors and the larger pop-culture
// objects. It circles the black hole and falls into it, dies at the first touch
// or at the centre, pays its reward, and is swallowed: a solid one shrinks to
// nothing, a breakable one bursts into its pieces.
#pragma once

#include <cstddef>
#include <vector>

#include "obstacles/i_pooled_object.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace eh {

class ObstacleParts;
class PointsEarnedText;

class Obstacle : public Component, public IPooledObject {
 public:
  // What every physics step reads comes first, so that it shares the cache line
  // right after the component's own fields.
  bool isDead = false;
  bool breakable = false;      // bursts into pieces when swallowed
  bool killedByPlayer = false; // selects the fast fall of a dead obstacle
  bool hasVariableValue = false;
  int moneyValue = 0;          // reward paid at death
  int defaultMoneyValue = 0;   // base reward for re-pricing with the cash bonus
  int currentCashBonus = 0;    // cash bonus that moneyValue was last re-priced with

 private:
  bool destroyRequested_ = false;

 public:
  float rotationAngle = 0.f;
  float rotationSpeed = 0.f;   // 60 when left at 0
  Vec3 startLocalScale{1.f};
  Ref<TrailRenderer> trail;
  Ref<Collider> myCollider;    // switched off by the shrinking swallow
  std::vector<Ref<ObstacleParts>> destructibleParts;
  Ref<SphereCollider> parentCollider;  // switched off by Explode; guards a second burst
  float default_rotationSpeed = 0.f;
  float default_rotationAngle = 0.f;
  Color explosionParticleColor{1.f};
  Ref<ParticleSystem> explosionParticle;  // may be none
  const ObjectTemplate* clickInstance = nullptr;  // hit effect of a touch kill
  Ref<ParticleSystem> rendererParticle;   // the renderer side of explosionParticle
  bool hasVariableSize = false;
  std::vector<float> sizeByStage;  // uniform scale per stage index
  std::vector<int> valueByStage;   // base reward per stage index
  Ref<PointsEarnedText> pointsEarned;  // floating reward text, an inactive child

  // Kill by touch; `damageTaken` is not used.
  void TakeActiveDamage(int damageTaken);
  // Kill at the black hole's centre; `damageTaken` is not used.
  void TakePassiveDamage(int damageTaken);
  // The kill of a touch; `passiveDamage` is not used.
  void VerifyHealthValue(int passiveDamage);
  // Switches the burst guard off and launches every piece.
  void Explode();
  // Clears the dead flag (called by the pool and at the end of creation).
  void OnObjectSpawn() override;
  // The swallow: shrink for a solid obstacle, burst for a breakable one.
  void CenterFunction();

  // Shrinks a solid obstacle as it closes in on the origin; the parameters are not used.
  Routine LerpScaleFunction(float endValue, float duration);
  // Waits for the first piece to go out, then destroys the obstacle; the parameters are not used.
  Routine LerpVelocity(Vec3 targetVelocity, float duration);

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  // Index into a per-stage table for the stage of the moment, or -1 to keep the template's value.
  int StageIndexFor(size_t tableSize, const char* tableName);
  // Leaves the spawner's list and is destroyed at the end of the frame.
  void DestroySelf();
  void LivingLaw(int damageLevel, float blackHoleScale, bool bossFight);
  void DeadLaw(int damageLevel);
  void ShowTrail();
  // The death's flash where the obstacle is (a look only).
  void PostPop();
  void HideTrail();
};

}  // namespace eh
