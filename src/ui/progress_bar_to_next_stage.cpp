/*
 * Progress reports set a target and OnFrame eases the slider toward it. A full report also
 * schedules ResetBar by name, which comes back through CallByName. While isOnFinalAnimation is
 * set, reports add up in adittionalFillAmount instead, and the reset makes that sum the new
 * target.
 */
#include "ui/progress_bar_to_next_stage.h"

#include "platform/singleton.h"
#include "platform/time.h"
#include "stages/object_spawn_manager.h"

namespace eh {

void ProgressBarToNextStage::OnCreate() { ClaimSingleton(this); }

void ProgressBarToNextStage::OnFirstFrame() { ChangeSprites(); }

void ProgressBarToNextStage::OnFrame() {
  const float dt = time().deltaTime();
  // Closes a share of the remaining gap: a tenth of it for a 0.05 s frame. The clamp keeps a frame
  // longer than half a second from overshooting.
  if (Slider* s = slider.get()) s->value += (fillAmount - s->value) * Clamp01(2.f * dt);
  if (CanvasGroup* group = canvasGroup.get()) {
    const ObjectSpawnManager* manager = ObjectSpawnManager::instance.get();
    const float target = manager && manager->isOnBossFight ? 0.f : 1.f;
    group->alpha += (target - group->alpha) * Clamp01(4.f * dt);
  }
}

void ProgressBarToNextStage::UpdateProgressBar(int curStage, int nextStage) {
  const float x = static_cast<float>(curStage) / static_cast<float>(nextStage);
  if (isOnFinalAnimation) {
    adittionalFillAmount += x;
  } else {
    fillAmount = x;
  }
  // Equal non-zero counts divide to exactly 1, so the exact comparison holds for a report such as
  // 8 of 8.
  if (x == 1.f) {
    Invoke("ResetBar", 1.5f);
    if (animator) animator->SetTrigger("Run");
  }
}

void ProgressBarToNextStage::FillBar() { fillAmount = 1.f; }

void ProgressBarToNextStage::ResetBar() {
  fillAmount = adittionalFillAmount;
  adittionalFillAmount = 0.f;
}

void ProgressBarToNextStage::DisableProgressBar() {
  if (canvas) canvas->SetEnabled(false);
}

void ProgressBarToNextStage::ChangeSprites() {
  const ObjectSpawnManager* manager = ObjectSpawnManager::instance.get();
  const int i = manager ? manager->GetCurrentStageIndex() : -1;
  // Both icons need a sprite: with four sprites, indices 0 to 2 change them and index 3 leaves
  // them alone.
  if (i < 0 || i + 1 >= static_cast<int>(stageSprites.size())) return;
  if (curIcon) curIcon->sprite = stageSprites[static_cast<size_t>(i)];
  if (nextIcon) nextIcon->sprite = stageSprites[static_cast<size_t>(i + 1)];
}

bool ProgressBarToNextStage::CallByName(std::string_view name) {
  // Must match the string given to Invoke.
  if (name == "ResetBar") {
    ResetBar();
    return true;
  }
  return false;
}

}  // namespace eh
