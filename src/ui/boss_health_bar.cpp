/*
 * Polls for a boss once a fight is running, keeps a reference to the first one found, and derives
 * everything shown from its health. While that boss lives, the bar is visible and its fill and
 * trail are updated each frame. The first frame that finds its health used up plays the victory
 * effects and hides the bar.
 */
#include "ui/boss_health_bar.h"

#include <cmath>

#include "platform/effects.h"
#include "platform/engine.h"
#include "stages/boss.h"
#include "stages/object_spawn_manager.h"

namespace eh {

namespace {

const Color kVictoryFlash(1.f, 0.93f, 0.7f, 0.6f);
constexpr float kVictoryFlashSeconds = 0.7f;
const Color kVictoryBurst(1.f, 0.8f, 0.3f, 1.f);

}  // namespace

float BossHealthBar::Fraction(const Boss& boss) {
  if (boss.initialHealth <= 0.f) return 0.f;
  return Clamp01(static_cast<float>(boss.health) / boss.initialHealth);
}

void BossHealthBar::OnFrame() {
  if (!boss_) {
    // A boss appears only with a fight; look for it then.
    const ObjectSpawnManager* spawner = ObjectSpawnManager::instance.get();
    if (spawner && spawner->isOnBossFight) {
      const auto bosses = scene().FindAll<Boss>();
      if (!bosses.empty()) {
        boss_ = bosses.front();
        // Cleared for each newly found boss; otherwise a second boss would fall without its
        // victory moment.
        celebrated_ = false;
        if (trail) trail->fillAmount = 1.f;
      }
    }
  }
  const Boss* boss = boss_.get();
  const bool alive = boss && boss->health > 0;
  if (boss && !alive && !celebrated_) Celebrate(*boss);
  if (bar && bar->activeSelf() != alive) bar->SetActive(alive);
  if (!alive) return;
  const float f = Fraction(*boss);
  if (fill) fill->fillAmount = f;
  if (trail) {
    const float step = trailSpeed * time().deltaTime();
    // Sinks at a steady rate but stops at the fill: at 1.5 per second, a drop from 1 to 0.4 takes
    // 0.4 s.
    trail->fillAmount = std::fmax(f, trail->fillAmount - step);
  }
}

void BossHealthBar::Celebrate(const Boss& boss) {
  celebrated_ = true;
  if (victory) victory->SetTrigger("Show");
  if (victoryText) victoryText->SetTrigger("Show");
  Effects& fx = engine().effects();
  fx.Flash(kVictoryFlash, kVictoryFlashSeconds);
  fx.Pop(boss.transform().position(), kVictoryBurst, 0.5f * std::fabs(boss.transform().lossyScale().x));
}

}  // namespace eh
