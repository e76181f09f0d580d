/*
 * Eases the camera rig towards one of two fixed places, chosen afresh each frame by the boss-fight
 * flag, so switching mid-glide just bends the path.
 */
#include "blackhole/game_camera.h"

#include "platform/singleton.h"
#include "platform/time.h"

namespace eh {

namespace {
constexpr float kRigHeight = 1500.f;
}  // namespace

void GameCamera::OnCreate() { ClaimSingleton(this); }

void GameCamera::OnFrame() {
  const Vec3 target(0.f, kRigHeight, isInBossFight ? zBossFightPosition : 0.f);
  const float k = Clamp01(time().deltaTime());
  const Vec3 current = transform().position();
  transform().SetPosition(current + (target - current) * k);
}

}  // namespace eh
