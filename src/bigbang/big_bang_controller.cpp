/*
 * Plays a timed show as a set of coroutines on one component. BangRoutine launches the five parts
 * side by side, and each keeps its own progress value f, advances it by frame time and yields
 * until the next frame. Targets are tested again after a wait, since an object can be destroyed
 * while a routine sleeps.
 */
#include "bigbang/big_bang_controller.h"

#include "blackhole/camera_shake.h"
#include "blackhole/player_controller.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/singleton.h"
#include "platform/time.h"
#include "ui/options.h"

namespace eh {

void BigBangController::OnCreate() { ClaimSingleton(this); }

void BigBangController::OnFrame() {
  if (input().GetKeyDown("t")) StartRoutine(BangRoutine());
}

void BigBangController::Bang() { StartRoutine(BangRoutine()); }

Routine BigBangController::BangRoutine() {
  StartRoutine(LerpUpperUIRoutine());
  StartRoutine(LerpLowerUIRoutine());
  StartRoutine(LerpPlayerScaleRoutine());
  StartRoutine(CameraShakeRoutine());
  StartRoutine(VibrationRoutine());
  // The parts above are started, not awaited, so they run through this delay, and the five-second
  // ramps outlast this routine.
  co_await WaitSeconds{kRunDelaySeconds};
  if (animator) animator->SetTrigger("Run");
}

Routine BigBangController::LerpUpperUIRoutine() { return LerpBandRoutine(upperUI, kUpperUITargetY); }

Routine BigBangController::LerpLowerUIRoutine() { return LerpBandRoutine(lowerUI, kLowerUITargetY); }

Routine BigBangController::LerpBandRoutine(Ref<UIRect> rect, float targetY) {
  float f = 0.f;
  while (rect) {
    // The position is read afresh each pass, so f is a share of the gap still left. With 0.1 s
    // frames the first pass moves nothing, the second closes a tenth of the gap and the third a
    // fifth of the remainder. Once f reaches 1 the band is set exactly on its target.
    const Vec2 p = rect->anchoredPosition;
    const Vec2 target(p.x, targetY);
    if (f >= 1.f) {
      rect->anchoredPosition = target;
      co_return;
    }
    // The share of the gap closed grows with f, so the band speeds up.
    rect->anchoredPosition = p + (target - p) * (f < 1.f ? f : 1.f);
    co_await NextFrame{};
    f += time().deltaTime();
  }
}

Routine BigBangController::LerpPlayerScaleRoutine() {
  Ref<Transform> visual;
  if (PlayerController::instance) visual = PlayerController::instance->blackHoleBigBangAnimator.get();
  if (!visual) co_return;
  // Start is read once, which makes this ramp linear: from scale 1, half way through (2.5 s) gives
  // 5.
  const Vec3 start = visual->localScale;
  const Vec3 end(kBigBangScale);
  float f = 0.f;
  while (f < 1.f) {
    visual->localScale = start + (end - start) * Clamp01(f);
    co_await NextFrame{};
    if (!visual) co_return;
    f += time().deltaTime() / kRampSeconds;
  }
  // The loop's last write used an f below 1, so the exact end scale is set here.
  visual->localScale = end;
}

Routine BigBangController::CameraShakeRoutine() {
  float f = 0.f;
  do {
    if (CameraShake* shake = CameraShake::instance.get()) {
      // A full second of shake left at every step keeps it going a second past the ramp.
      shake->shakeDuration = 1.f;
      // The ramp position doubles as the shake strength: 0 at the start, 0.5 after 2.5 s.
      shake->shakeAmount = f;
    }
    co_await NextFrame{};
    f += time().deltaTime() / kRampSeconds;
  } while (f <= 1.f);
}

Routine BigBangController::VibrationRoutine() {
  float f = 0.f;
  do {
    // The value passed climbs from 0 towards 10 and is 5 at half time.
    Options::Vibrate(engine(), FloatToInt32(f * 10.f));
    co_await NextFrame{};
    f += time().deltaTime() / kRampSeconds;
  } while (f <= 1.f);
}

}  // namespace eh
