#include "obstacles/obstacle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "blackhole/player_controller.h"
#include "obstacles/obstacle_parts.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "stages/object_spawn_manager.h"
#include "state/data_controller.h"
#include "state/game_controller.h"
#include "ui/options.h"
#include "ui/points_earned_text.h"

namespace eh {

namespace {

constexpr int kTouchedLayer = 8;
constexpr float kFieldRadiusPerScale = 350.f;
constexpr float kNearCentreDistance = 12.5f;
const Vec3 kUp(0.f, 1.f, 0.f);
const Vec3 kOrigin(0.f);

// The spawner that the "no current stage" warning was last written for: once per
// spawner, so that every run of the scene (and every fresh engine) reports it again.
Ref<ObjectSpawnManager> warnedNoStageFor;

// Step of `p` towards `t` by at most `k`; a negative `k` moves |k| away from `t`.
inline Vec3 Approach(const Vec3& p, const Vec3& t, float k) {
  const Vec3 v = t - p;
  const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
  if (sq == 0.f || (k >= 0.f && sq <= k * k)) return t;
  return p + v / std::sqrt(sq) * k;
}

// The turn of a step about the world's up axis: -0.75 degrees, faster by
// 1/`divisor` per damage level. Every obstacle turns by the same angle in a
// step, so the last one is kept.
struct TurnCache {
  int level = std::numeric_limits<int>::min();
  Quat turn{1.f, 0.f, 0.f, 0.f};
};
const Quat& StepTurn(TurnCache& cache, int damageLevel, float divisor) {
  if (damageLevel != cache.level) {
    cache.level = damageLevel;
    cache.turn = AngleAxis(-0.75f * (1.f + static_cast<float>(damageLevel) / divisor), kUp);
  }
  return cache.turn;
}
TurnCache livingTurn;
TurnCache deadTurn;

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Length(v) > radius, without the square root when v is clearly inside (the
// rounded root is monotonic, so well under radius squared means well under radius).
bool LongerThan(const Vec3& v, float radius) {
  const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
  if (radius > 0.f && sq < 0.98f * (radius * radius)) return false;
  return std::sqrt(sq) > radius;
}

int CashBonus() {
  const GameController* gc = GameController::instance.get();
  return gc ? gc->bonusMultiplier : 0;
}

int DamageLevel() {
  const GameController* gc = GameController::instance.get();
  return gc && gc->powerUpLevel.size() > 1 ? gc->powerUpLevel[1] : 0;
}

// The black hole's scale: its scene object's local scale x.
float BlackHoleScale() {
  const PlayerController* player = PlayerController::instance.get();
  return player ? player->transform().localScale.x : 1.f;
}

// The kill sound is higher for a small object and lower for a big one, measured
// against the black hole, which grows with the field.
float KillPitch(float objectScale) {
  constexpr float kTypicalSize = 12.f;  // a common planet at the first size level
  const float relative = std::max(objectScale / BlackHoleScale(), 0.001f);
  return Clamp(std::pow(kTypicalSize / relative, 0.4f), 0.55f, 1.8f);
}

bool BossFight() {
  const ObjectSpawnManager* spawner = ObjectSpawnManager::instance.get();
  return spawner && spawner->isOnBossFight;
}

void RemoveFromSpawned(Object* obj) {
  if (!ObjectSpawnManager::instance) return;
  auto& list = ObjectSpawnManager::instance->spawnedObjectList;
  auto it = std::find_if(list.begin(), list.end(), [obj](const Ref<Object>& r) { return r == obj; });
  if (it != list.end()) list.erase(it);
}

void Pay(int points) {
  if (GameController::instance) GameController::instance->DestroyObstacle(points);
}

}  // namespace

// ------------------------------------------------------------------ set-up

int Obstacle::StageIndexFor(size_t tableSize, const char* tableName) {
  ObjectSpawnManager* spawner = ObjectSpawnManager::instance.get();
  if (!spawner) return -1;
  const int stage = spawner->GetCurrentStageIndex();
  if (stage < 0) {
    // No stage matches the unlocked one: the template's scale and reward stand.
    if (warnedNoStageFor.get() != spawner) {
      warnedNoStageFor = spawner;
      log().Warning("Obstacle created with no current stage: it keeps its template's size and value");
    }
    return -1;
  }
  return spawner->StageTableIndex(stage, static_cast<int>(tableSize), tableName);
}

void Obstacle::OnCreate() {
  if (!myCollider) myCollider = GetComponent<Collider>();
  if (explosionParticle) rendererParticle = explosionParticle;
  if (hasVariableSize) {
    const int s = StageIndexFor(sizeByStage.size(), "sizeByStage");
    if (s >= 0) transform().localScale = Vec3(1.f) * sizeByStage[static_cast<size_t>(s)];
  }
  if (hasVariableValue) {
    const int s = StageIndexFor(valueByStage.size(), "valueByStage");
    if (s >= 0) moneyValue = MulWrap32(valueByStage[static_cast<size_t>(s)], CashBonus() / 100 + 1);
  }
  startLocalScale = transform().localScale;
  if (rotationSpeed == 0.f) rotationSpeed = 60.f;
  default_rotationSpeed = rotationSpeed;
  default_rotationAngle = rotationAngle;
  defaultMoneyValue = moneyValue;
  parentCollider = GetComponent<SphereCollider>();
  trail = GetComponent<TrailRenderer>();
  if (trail) {
    trail->Clear();
    trail->autodestruct = false;
    HideTrail();
    trail->time = 0.5f;
  }
  currentCashBonus = 0;
  isDead = false;
  OnObjectSpawn();
}

void Obstacle::OnObjectSpawn() { isDead = false; }

void Obstacle::ShowTrail() {
  trail->emitting = true;
  trail->SetEnabled(true);
}

void Obstacle::HideTrail() {
  trail->emitting = false;
  trail->SetEnabled(false);
}

// ------------------------------------------------------------------ damage

void Obstacle::TakeActiveDamage(int /*damageTaken*/) {
  if (DataController::instance && DataController::instance->GetTutorialPhase() == 0 &&
      GameController::instance) {
    GameController::instance->ManipulateTutorial();
  }
  object().layer = kTouchedLayer;
  killedByPlayer = true;
  log().Info("DANO ATIVO -> touch");
  VerifyHealthValue(0);
}

void Obstacle::VerifyHealthValue(int /*passiveDamage*/) {
  if (isDead) {
    log().Info("dead");
    return;
  }
  Options::Vibrate(engine(), 20);
  engine().audio().Play("kill", 1.f, KillPitch(transform().localScale.x));
  isDead = true;
  if (trail) {
    trail->Clear();
    ShowTrail();
  }
  // Lift towards the camera so the kill reads clearly.
  const Vec3 world = transform().position();
  const float lift = breakable ? 40.f : 25.f;
  transform().SetPosition(Vec3(world.x, transform().localPosition.y + lift, world.z));

  if (clickInstance) {
    Object* effect = scene().Instantiate(*clickInstance, transform().position(), Quat(1.f, 0.f, 0.f, 0.f));
    Vec3& s = effect->transform().localScale;
    s = s * transform().localScale.x / 3.f;
    const float side = Clamp(s.x, 20.f, 1000000.f);
    s = Vec3(side);
  }
  PostPop();
  Pay(moneyValue);
  if (pointsEarned) {
    pointsEarned->object().SetActive(true);
    pointsEarned->ShowText(moneyValue);
  }
}

void Obstacle::TakePassiveDamage(int /*damageTaken*/) {
  Options::Vibrate(engine(), 5);
  log().Info("DANO PASSIVO -> passou perto");
  if (isDead) return;
  isDead = true;
  PostPop();
  Pay(moneyValue);
  if (pointsEarned) {
    pointsEarned->object().SetActive(true);
    pointsEarned->ShowText(moneyValue);
  }
  CenterFunction();
}

void Obstacle::PostPop() {
  // As wide as the obstacle's body (its sphere, or its scale).
  float radius = 0.5f * std::fabs(transform().lossyScale().x);
  if (parentCollider) {
    Vec3 a, b;
    parentCollider->WorldShape(&a, &b, &radius);
  }
  Color color = explosionParticleColor;
  color.a = 1.f;
  engine().effects().Pop(transform().position(), color, radius);
}

void Obstacle::Explode() {
  if (parentCollider) parentCollider->SetEnabled(false);
  for (const Ref<ObstacleParts>& part : destructibleParts) {
    if (part) part->ExplodePart();
  }
}

// ------------------------------------------------------------------ motion

void Obstacle::OnPhysicsStep() {
  if (destroyRequested_) return;
  const float s = BlackHoleScale();
  if (LongerThan(transform().position(), kFieldRadiusPerScale * s)) {
    // Drifted out of the field: gone without a reward.
    DestroySelf();
    return;
  }
  if (!hasVariableValue) {
    const int bonus = CashBonus();
    if (bonus != currentCashBonus) {
      moneyValue = MulWrap32(defaultMoneyValue, bonus / 100 + 1);
      currentCashBonus = bonus;
    }
  }
  const int level = DamageLevel();
  if (isDead) {
    DeadLaw(level);
  } else {
    LivingLaw(level, s, BossFight());
  }
}

void Obstacle::LivingLaw(int damageLevel, float blackHoleScale, bool bossFight) {
  transform().RotateAround(kOrigin, StepTurn(livingTurn, damageLevel, 75.f));
  if (bossFight) {
    transform().SetPosition(Approach(transform().position(), kOrigin, -10.f));
    return;
  }
  const float step = 0.6f * Clamp(blackHoleScale / 10.f, 0.7f, 10000000.f) *
                     static_cast<float>(damageLevel / 10 + 1);
  transform().SetPosition(Approach(transform().position(), kOrigin, step));
}

void Obstacle::DeadLaw(int damageLevel) {
  const Vec3 p0 = transform().position();
  Vec3 centre = kOrigin;
  const GameController* gc = GameController::instance.get();
  const PlayerController* player = gc ? gc->playerController.get() : nullptr;
  if (const Transform* tornado = player ? player->tornadoCenter.get() : nullptr) centre = tornado->position();
  transform().RotateAround(kOrigin, StepTurn(deadTurn, damageLevel, 50.f));
  transform().SetPosition(Approach(transform().position(), kOrigin, killedByPlayer ? 20.f : 2.f));

  if (Length(p0 - centre) <= kNearCentreDistance) {
    if (trail) {
      trail->Clear();
      HideTrail();
    }
    log().Info("Distancia Menor");
    // A solid obstacle goes back to the slow fall while it shrinks into the centre.
    if (!breakable) isDead = false;
  }
}

void Obstacle::OnTriggerEnter(Collider& other) {
  if (GameController::instance && !GameController::instance->gameIsRunning) return;
  if (!other.object().CompareTag("BlackHoleCenter")) return;
  log().Info("Entrou no trigger de dentro do buraco negro");
  if (isDead) {
    CenterFunction();
  } else {
    TakePassiveDamage(0);
  }
}

// ------------------------------------------------------------------ swallow

void Obstacle::CenterFunction() {
  if (!breakable) {
    engine().audio().Play("swallow");
    StartRoutine(LerpScaleFunction(0.f, 0.f));
    return;
  }
  if (parentCollider && !parentCollider->enabled()) return;  // burst already
  engine().audio().Play("burst");
  Explode();
  if (explosionParticle) {
    explosionParticle->Clear();
    if (rendererParticle && rendererParticle->material) {
      rendererParticle->material->SetMainColor(explosionParticleColor);
    }
    explosionParticle->Play();
  }
  StartRoutine(LerpVelocity(Vec3(0.f), 0.f));
}

Routine Obstacle::LerpScaleFunction(float /*endValue*/, float /*duration*/) {
  if (myCollider) myCollider->SetEnabled(false);
  const Vec3 s0 = transform().localScale;
  const float d0 = Length(transform().position());
  for (;;) {
    // Starting on the origin counts as fully shrunk.
    const float t = d0 > 0.f ? Clamp01(1.f - Length(transform().position()) / d0) : 1.f;
    transform().localScale = s0 + (Vec3(0.f) - s0) * t;
    co_await NextFrame{};
    if (transform().localScale.x == 0.f) {
      DestroySelf();
      co_return;
    }
  }
}

Routine Obstacle::LerpVelocity(Vec3 /*targetVelocity*/, float /*duration*/) {
  if (destructibleParts.empty()) co_return;
  const Ref<ObstacleParts> first = destructibleParts.front();
  while (first && first->object().activeInHierarchy()) {
    log().Info("Parts are alive");
    co_await NextFrame{};
  }
  log().Info("Parts are dead set active false");
  RemoveFromSpawned(&object());
  log().Info("finished 2");
  destroyRequested_ = true;
  scene().Destroy(&object());
}

void Obstacle::DestroySelf() {
  RemoveFromSpawned(&object());
  destroyRequested_ = true;
  scene().Destroy(&object());
}

}  // namespace eh
