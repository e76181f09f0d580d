/*
 * Blends the counter's scale between resting and enlarged size by lerpTime, which then decays to
 * zero.
 */
#include "ui/money_indicator.h"

#include "platform/engine.h"
#include "platform/singleton.h"
#include "platform/time.h"

namespace eh {

void MoneyIndicator::OnCreate() {
  initialScale = Vec2(transform().localScale.x, transform().localScale.y);
  ClaimSingleton(this);
}

void MoneyIndicator::OnFrame() {
  const float t = Clamp01(lerpTime);
  // At lerpTime 0.5 and modifier 1.25 this is 1.125 times the resting scale.
  const Vec2 scale = initialScale + (initialScale * scaleJumpModifier - initialScale) * t;
  transform().localScale = Vec3(scale, 0.f);
  lerpTime = Clamp01(lerpTime - time().deltaTime() * normalizationSpeed);
}

}  // namespace eh
