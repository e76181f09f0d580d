#include "stages/boss.h"

#include <string>

#include "blackhole/camera_shake.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/time.h"
#include "stages/object_spawn_manager.h"
#include "ui/options.h"
#include "ui/tutorial_controller.h"

namespace eh {

namespace {
const Color kRed{1.f, 0.f, 0.f, 1.f};
constexpr const char* kOwnMaterialSuffix = " (boss)";

void Shake(float seconds) {
  if (CameraShake* shake = CameraShake::instance.get()) shake->shakeDuration = seconds;
}
}  // namespace

void Boss::UseOwnMaterials() {
  // Materials are engine-wide and outlive the scene: tinting the shared one
  // would leave the next boss of this look (after a Big Bang, say) red from the
  // start, and would redden everything else drawn with it.
  for (DamageStage& stage : damageStages) {
    MeshRenderer* renderer = stage.mesh.get();
    if (!renderer || !renderer->material) continue;
    const Material& shared = *renderer->material;
    if (shared.name.ends_with(kOwnMaterialSuffix)) continue;
    Material* own = engine().materials().Create(shared.name + kOwnMaterialSuffix);
    if (own == &shared) continue;
    own->shader = shared.shader;
    for (const auto& [property, color] : shared.colors()) own->SetColor(property, color);
    renderer->material = own;
  }
}

void Boss::OnCreate() {
  UseOwnMaterials();
  if (!damageStages.empty()) meshRenderer = damageStages.front().mesh;
  initialHealth = static_cast<float>(health);
  if (meshRenderer && meshRenderer->material) {
    initialColor = meshRenderer->material->GetColor(TintProperty());
  }
}

void Boss::OnFrame() {
  const float dt = time().deltaTime();
  lastDamageTaken -= dt;

  if (moveToPos) {
    const Vec3 here = transform().position();
    transform().SetPosition(here + (moveToPos->position() - here) * Clamp01(2.f * dt));
  }

  if (damageIndicator > 0.f) damageIndicator -= 2.f * dt;
  damageIndicator = Clamp01(damageIndicator);

  const float lost = initialHealth > 0.f
                         ? Clamp01(1.f - static_cast<float>(health) / initialHealth)
                         : 1.f;
  Color c = initialColor + (kRed - initialColor) * lost;
  c = c + (kRed - c) * damageIndicator;
  if (meshRenderer && meshRenderer->material) meshRenderer->material->SetColor(TintProperty(), c);

  // Any touch in the upper half of the screen attacks the boss, wherever it is.
  if (input().touchCount() < 1) return;
  const Touch& touch = input().GetTouch(0);
  const float half = static_cast<float>(input().screenHeight() / 2);
  if (touch.position.y <= half) return;
  if (touch.phase == TouchPhase::Began) {
    TakeDamage(1);
    lastSavedPointerPos = touch.position;
  }
  if (touch.phase == TouchPhase::Moved &&
      glm::distance(lastSavedPointerPos, touch.position) >= distanceBetweenEachDamage) {
    // Measured afresh from here, so a stretch made during the cool-down is lost.
    TakeDamage(1);
    lastSavedPointerPos = touch.position;
  }
}

void Boss::TakeDamage(int damage) {
  if (health <= 0 || lastDamageTaken > 0.f) return;

  if (animator) animator->SetTrigger("Pop");
  if (TutorialController* tutorial = TutorialController::instance.get()) {
    tutorial->ResumeTutorialScreen();
  }
  Options::Vibrate(engine(), 5);
  Shake(0.3f);

  health -= damage;
  lastDamageTaken = delayBetweenDamage;

  const float dealt = initialHealth - static_cast<float>(health);
  int look = -1;
  for (size_t i = 0; i < damageStages.size(); ++i) {
    if (static_cast<float>(damageStages[i].damageToActivate) <= dealt) look = static_cast<int>(i);
  }
  const bool newLook = look >= 0 && !(damageStages[static_cast<size_t>(look)].mesh == meshRenderer);
  // A hit that cracks the boss into its next look sounds deeper.
  engine().audio().Play("boss.hit", newLook ? 1.2f : 1.f, newLook ? 0.7f : 1.f);
  if (newLook) {
    for (size_t i = 0; i < damageStages.size(); ++i) {
      if (MeshRenderer* mesh = damageStages[i].mesh.get()) {
        mesh->object().SetActive(static_cast<int>(i) == look);
      }
    }
    meshRenderer = damageStages[static_cast<size_t>(look)].mesh;
    Shake(1.f);
    Options::Vibrate(engine(), 40);
  }

  if (health <= 0) Defeated();
}

void Boss::Defeated() {
  moveToPos.reset();
  StartRoutine(DestructionRoutine());
}

Routine Boss::DestructionRoutine() {
  if (brokenParticles) brokenParticles->SetActive(true);
  for (DamageStage& stage : damageStages) {
    if (MeshRenderer* mesh = stage.mesh.get()) mesh->object().SetActive(false);
  }
  Options::Vibrate(engine(), 15);
  engine().audio().Play("boss.defeat");
  Shake(0.5f);

  co_await WaitSeconds{timeToDestruction};

  // The fight is closed on the spawn manager, which outlives this object.
  if (ObjectSpawnManager* manager = ObjectSpawnManager::instance.get()) {
    manager->StartRoutine(manager->DefeatedBossRoutine());
  }
  scene().Destroy(&object());
}

void Boss::Setup(Transform* newMoveToPos) { moveToPos = newMoveToPos; }

}  // namespace eh
