// A stage's boss: glides to its point, takes a hit per tap or per swipe stretch
// in the upper half of the screen, changes its look through damage stages, turns
// redder as it weakens, and breaks apart when beaten.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace eh {

// One look of the boss.
struct DamageStage {
  int damageToActivate = 0;  // damage dealt (initial - current health) from which it shows
  Ref<MeshRenderer> mesh;    // its object is active only while this look shows
};

class Boss : public Component {
 public:
  int health = 100;
  float initialHealth = 0.f;              // health at creation
  std::vector<DamageStage> damageStages;  // ascending damageToActivate, the first at 0
  Ref<Object> brokenParticles;            // the broken pieces, inactive until defeat
  Ref<Transform> moveToPos;               // where the boss glides; none after defeat
  Ref<MeshRenderer> meshRenderer;         // the look showing now; its material is tinted
  Color initialColor{1.f};                // the first look's colour at creation
  float damageIndicator = 0.f;            // hit flash, 0..1
  bool useEmission = false;               // tint "_EmissionColor" instead of "_Color"
  float lastDamageTaken = 0.f;            // seconds of cool-down left
  float delayBetweenDamage = 0.1f;        // seconds of cool-down after each counted hit
  float distanceBetweenEachDamage = 200.f;  // swipe pixels per hit
  Vec2 lastSavedPointerPos{0.f};          // finger position at the last hit attempt (pixels)
  float timeToDestruction = 3.f;          // seconds between defeat and removal
  Ref<Animator> animator;                 // plays "Pop" on each counted hit

  // One hit attempt; ignored during the cool-down and after the defeat.
  void TakeDamage(int damage);
  // Stops the boss where it is and starts breaking it up.
  void Defeated();
  Routine DestructionRoutine();
  void Setup(Transform* newMoveToPos);

  void OnCreate() override;
  void OnFrame() override;

 private:
  const char* TintProperty() const { return useEmission ? "_EmissionColor" : "_Color"; }
  void UseOwnMaterials();
};

}  // namespace eh
