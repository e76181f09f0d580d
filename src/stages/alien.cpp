/*
 * Moves a ship along x each frame and, once tapped, pays for it and shrinks it away. Creation
 * fixes the stage index, which picks the scale once and the speed on every frame, and schedules
 * removal. Die pays through the game controller and hands the visible ending to DeathRoutine,
 * which runs over later frames and destroys the object itself.
 */
#include "stages/alien.h"

#include <cmath>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/time.h"
#include "stages/object_spawn_manager.h"
#include "state/game_controller.h"
#include "ui/options.h"
#include "ui/points_earned_text.h"

namespace eh {

namespace {
const Quat kIdentity{1.f, 0.f, 0.f, 0.f};
constexpr float kLifetimeSeconds = 10.f;
constexpr float kMinClickScale = 20.f;
constexpr float kMaxClickScale = 1000000.f;
}  // namespace

void Alien::OnCreate() {
  const ObjectSpawnManager* manager = ObjectSpawnManager::instance.get();
  curStage = manager ? manager->GetCurrentStageIndex() : -1;

  const int sizeCount = static_cast<int>(sizeByStage.size());
  const int sizeIndex = manager ? manager->StageTableIndex(curStage, sizeCount, "sizeByStage")
                                : ObjectSpawnManager::ClampStageIndex(curStage, sizeCount);
  // A negative index means there is no usable entry, so the ship keeps the scale it was created
  // with.
  if (sizeIndex >= 0) transform().localScale = Vec3(sizeByStage[static_cast<size_t>(sizeIndex)]);
  if (manager) {
    (void)manager->StageTableIndex(curStage, static_cast<int>(movementSpeedByStage.size()),
                                   "movementSpeedByStage");
  }

  // Gone after its lifetime whether or not it was tapped.
  scene().Destroy(&object(), kLifetimeSeconds);
}

// Uses the index stored at creation, so a stage change in mid-flight does not alter the speed.
// Without a usable entry the ship stands still.
float Alien::Speed() const {
  const int i =
      ObjectSpawnManager::ClampStageIndex(curStage, static_cast<int>(movementSpeedByStage.size()));
  return i < 0 ? 0.f : movementSpeedByStage[static_cast<size_t>(i)];
}

void Alien::OnFrame() {
  // Table speeds are in hundreds of units per second: 0.5 over a 0.02 s frame moves the ship 1
  // unit.
  const float step = Speed() * time().deltaTime() * 100.f;
  const ObjectSpawnManager* manager = ObjectSpawnManager::instance.get();
  const bool bossFight = manager && manager->isOnBossFight;
  Vec3 p = transform().position();
  // In a boss fight a ship that has not crossed the centre yet turns back, twice as fast.
  if (!bossFight || p.x > 0.f) {
    p.x += step;
  } else {
    p.x -= 2.f * step;
  }
  transform().SetPosition(p);
}

void Alien::Die() {
  // Die overwrites moneyValue with the paid amount, so a second pass would multiply the bounty
  // again.
  if (!isAlive) return;
  isAlive = false;
  Options::Vibrate(engine(), 15);
  engine().audio().Play("alien.kill");
  StartRoutine(DeathRoutine());
  engine().effects().Pop(transform().position(), Color(0.55f, 1.f, 0.6f, 1.f),
                         0.5f * std::fabs(transform().lossyScale().x));

  if (clickInstance) {
    Object* effect = scene().Instantiate(*clickInstance, transform().position(), kIdentity);
    if (effect) {
      Transform& t = effect->transform();
      t.localScale *= transform().localScale.x / 3.f;
      t.localScale = Vec3(Clamp(t.localScale.x, kMinClickScale, kMaxClickScale));
    }
  }

  // The bounty is 32-bit: the low bits of the base value times the cash factor, wrapping.
  GameController* gc = GameController::instance.get();
  // Integer division counts only full hundreds: a bonusMultiplier of 250 gives 2, so a base of
  // 1000 pays 3000.
  const int k = gc ? gc->bonusMultiplier / 100 : 0;
  const int32_t paid = MulWrap32(static_cast<int32_t>(static_cast<uint32_t>(moneyValue)),
                                 AddWrap32(k, 1));
  moneyValue = paid;
  if (gc) gc->DestroyObstacle(paid);

  if (PointsEarnedText* text = pointsEarned.get()) {
    text->object().SetActive(true);
    text->ShowText(moneyValue);
  }
}

// Position and scale are both multiplied by 1 - g, which draws the ship to the world origin. The
// first pass has g = 0 and changes nothing.
Routine Alien::DeathRoutine() {
  const Vec3 startPosition = transform().position();
  const Vec3 startScale = transform().localScale;
  float f = 0.f;
  for (;;) {
    const float g = Clamp01(f);
    transform().SetPosition(startPosition * (1.f - g));
    transform().localScale = startScale * (1.f - g);
    co_await NextFrame{};
    f += 2.f * time().deltaTime();
    if (f >= 1.f) {
      scene().Destroy(&object());
      co_return;
    }
  }
}

}  // namespace eh
