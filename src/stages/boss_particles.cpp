/*
 * After a random delay, moves a piece toward the origin each frame while turning it about the
 * vertical axis, with both motions scaled by a ramp that lasts about a second. The first moving
 * frame also starts the routine that derives the scale from the remaining distance.
 */
#include "stages/boss_particles.h"

#include "platform/random.h"
#include "platform/time.h"

namespace eh {

void BossParticles::OnCreate() { delayToStart = random().Range(0.f, maxDelayToStart); }

void BossParticles::OnFrame() {
  const float dt = time().deltaTime();
  if (curDelayToStart < delayToStart) {
    curDelayToStart += dt;
    return;
  }
  if (curSpeed < 1.f) {
    curSpeed += dt;
  } else {
    curSpeed = 1.f;
  }
  const float k = Clamp01(curSpeed);

  // The spiral turns by a fixed angle per frame; the approach follows the frame time.
  transform().RotateAround(Vec3(0.f), Vec3(0.f, 1.f, 0.f), -k * rotationSpeed);
  const Vec3 here = transform().position();
  const float distance = glm::length(here);
  const float step = speed * k * dt * 100.f;
  // Snapping to the origin prevents overshoot and keeps a zero distance out of the division below.
  if (distance <= step || distance <= 0.f) {
    transform().SetPosition(Vec3(0.f));
  } else {
    transform().SetPosition(here - here * (step / distance));
  }

  if (!didStartToShrink) {
    didStartToShrink = true;
    StartRoutine(ShrinkRoutine());
  }
}

Routine BossParticles::ShrinkRoutine() {
  const Vec3 startScale = transform().localScale;
  const float startDistance = glm::length(transform().position());
  for (;;) {
    const float distance = glm::length(transform().position());
    // Starting 40 units out, a piece now at 10 gets t = 0.75 and a quarter of its scale.
    const float t = startDistance > 0.f ? Clamp01(1.f - distance / startDistance) : 1.f;
    transform().localScale = startScale * (1.f - t);
    co_await NextFrame{};
  }
}

}  // namespace eh
