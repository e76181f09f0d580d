#include "obstacles/obstacle_parts.h"

#include "blackhole/player_controller.h"
#include "platform/random.h"
#include "platform/time.h"
#include "state/game_controller.h"

namespace eh {

namespace {

// Where the pieces fly to: the black hole's rigid body, which the scene keeps at the origin.
Vec3 BlackHolePosition() {
  const GameController* gc = GameController::instance.get();
  const PlayerController* player = gc ? gc->playerController.get() : nullptr;
  const Rigidbody* body = player ? player->blackHoleRigidBody.get() : nullptr;
  return body ? body->position() : Vec3(0.f);
}

}  // namespace

void ObstacleParts::OnCreate() {
  startObstacleLocalPosition = transform().localPosition;
  startObstacleRotation = transform().localRotation;
  startObstacleScale = transform().localScale;
  rotationSpeed = 120.f;
  default_rotationSpeed = 120.f;
  default_rotationAngle = rotationAngle;
}

void ObstacleParts::ExplodePart() { StartRoutine(ExplosionDelay()); }

Routine ObstacleParts::ExplosionDelay() {
  co_await WaitSeconds{random().Range(0.f, maxDelay)};
  SetEnabled(true);
  canRotate = true;
  // The flight starts from no rotation at all.
  transform().SetRotation(Quat(1.f, 0.f, 0.f, 0.f));
  StartRoutine(LerpScale(targetScale, timeToLerp));
}

void ObstacleParts::OnFrame() {
  if (!canRotate) {
    // At rest the piece switches itself off until its next flight (unless a
    // type built on it takes physics steps, which a disabled one misses).
    if (!takesPhysicsSteps()) SetEnabled(false);
    return;
  }
  const Vec3 b = BlackHolePosition();
  const Vec3 p = transform().position();
  if (glm::length(p - b) <= 1.5f) {
    canRotate = false;
    object().SetActive(false);
    // The piece is gone: its shrink ends here too, leaving it at the scale it reached.
    StopAllRoutines();
    return;
  }
  if (!(courseAngle_ == rotationAngle)) {
    courseAngle_ = rotationAngle;
    courseTurn_ = AngleAxis(rotationAngle, Vec3(0.f, 1.f, 0.f));
  }
  Vec3 d = courseTurn_ * (b - p);
  const float len = glm::length(d);
  d = len > 0.00001f ? d / len : Vec3(0.f);
  transform().Translate(d * rotationSpeed * time().deltaTime());
}

Routine ObstacleParts::LerpScale(float endValue, float duration) {
  float elapsed = 0.f;
  const float start = scaleModifier;
  const Vec3 s0 = transform().localScale;
  while (elapsed < duration) {
    scaleModifier = start + (endValue - start) * Clamp01(elapsed / duration);
    transform().localScale = scaleModifier * s0;
    elapsed += time().deltaTime();
    co_await NextFrame{};
  }
  transform().localScale = targetScale * s0;
  scaleModifier = 1.f;
  canRotate = false;
  object().SetActive(false);
  StopAllRoutines();
}

void ObstacleParts::CallRotateFunction() { StartRoutine(LerpScale(targetScale, timeToLerp)); }

void ObstacleParts::ResetObject() {
  object().SetActive(true);
  canRotate = false;
  rotationAngle = default_rotationAngle;
  rotationSpeed = default_rotationSpeed;
  transform().localPosition = startObstacleLocalPosition;
  transform().localRotation = startObstacleRotation;
  transform().localScale = startObstacleScale;
}

}  // namespace eh
