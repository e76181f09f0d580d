// The black hole's reach: the first finger on the screen hits the nearest object
// under it each physics step; touch kills feed the combo, which fires the spell.
#include <cstdint>

#include "blackhole/player_controller.h"
#include "obstacles/obstacle.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "stages/alien.h"
#include "stages/object_spawn_manager.h"

namespace eh {

namespace {

constexpr float kTouchRadius = 5.f;
constexpr int kComboForSpell = 50;
constexpr float kComboCheckSeconds = 0.5f;
constexpr float kSpellPhaseSeconds = 2.f;
constexpr float kBossFightScale = 0.5f;
constexpr float kBossEaseRate = 5.f;

}  // namespace

void PlayerController::OnPhysicsStep() {
  // Part of the black hole shrinks while a boss is on the field.
  if (blackHoleBossAnimator) {
    const bool bossFight = ObjectSpawnManager::instance && ObjectSpawnManager::instance->isOnBossFight;
    const Vec3 target(bossFight ? kBossFightScale : 1.f);
    const float k = Clamp01(kBossEaseRate * time().deltaTime());
    Vec3& scale = blackHoleBossAnimator->localScale;
    scale = scale + (target - scale) * k;
  }

  if (input().touchCount() == 0) return;
  const Touch& touch = input().GetTouch(0);
  if (engine().ui().IsPointerOverUI(touch.fingerId)) return;

  const Camera* camera = myCamera ? myCamera.get() : engine().mainCamera();
  if (!camera) return;
  const Ray ray = camera->ScreenPointToRay(touch.position);
  RaycastHit hit;
  if (!engine().physics().SphereCast(ray, kTouchRadius, &hit)) return;
  touchingPos = hit.point;
  if (!hit.collider) return;

  Object& target = hit.collider->object();
  if (target.CompareTag("Obstacles")) {
    if (Obstacle* obstacle = target.GetComponent<Obstacle>()) {
      const bool wasAlive = !obstacle->isDead;
      obstacle->TakeActiveDamage(0);
      // Every touch kill of a living obstacle counts for the combo; the first one
      // starts the watcher.
      if (wasAlive && obstacle->isDead) {
        ++comboObstaclesCounter;
        if (comboObstaclesCounter == 1) StartRoutine(ControlComboTime());
      }
    }
    return;
  }
  if (target.CompareTag("Alien")) {
    if (Alien* alien = target.GetComponent<Alien>()) alien->Die();
  }
}

void PlayerController::SpellFunction() {
  if (spellCollider) spellCollider->SetEnabled(true);
  StartRoutine(LerpSpellRadiusFunction(maxSpellRadius, kSpellPhaseSeconds));
}

Routine PlayerController::LerpSpellRadiusFunction(float endValue, float duration) {
  // Growth: the capsule widens with its collider on.
  float elapsed = 0.f;
  float startRadius = spellCollider ? spellCollider->radius : defaultSpellRadius;
  Vec3 startScale = spellVisual ? spellVisual->localScale : Vec3(1.f);
  while (elapsed < duration) {
    const float t = Clamp01(elapsed / duration);
    if (spellCollider) spellCollider->radius = startRadius + t * (endValue - startRadius);
    if (spellVisual) spellVisual->localScale = startScale + (maxSpellSize - startScale) * t;
    elapsed += time().deltaTime();
    co_await NextFrame{};
  }
  if (spellCollider) {
    spellCollider->radius = endValue;
    spellCollider->SetEnabled(false);
  }

  // Shrink: back to the resting size with the collider off.
  elapsed = 0.f;
  startRadius = spellCollider ? spellCollider->radius : endValue;
  startScale = spellVisual ? spellVisual->localScale : Vec3(1.f);
  while (elapsed < duration) {
    const float t = Clamp01(elapsed / duration);
    if (spellCollider) spellCollider->radius = startRadius + t * (defaultSpellRadius - startRadius);
    if (spellVisual) spellVisual->localScale = startScale + (defaultSpellSize - startScale) * t;
    elapsed += time().deltaTime();
    co_await NextFrame{};
  }
  if (spellCollider) spellCollider->radius = defaultSpellRadius;
  comboObstaclesCounter = 0;
  spellIsOn = false;
}

Routine PlayerController::ControlComboTime() {
  if (spellIsOn) co_return;
  const int lastComboCounter = comboObstaclesCounter;
  co_await WaitSeconds{kComboCheckSeconds};
  if (comboObstaclesCounter == lastComboCounter) {
    log().Info("para de combar");
    comboObstaclesCounter = 0;
    co_return;
  }
  if (comboObstaclesCounter < kComboForSpell) {
    StartRoutine(ControlComboTime());
    co_return;
  }
  spellIsOn = true;
  SpellFunction();
}

}  // namespace eh
