/*
 * Turns a reward amount into a free-standing text: it formats the label, schedules the object's
 * destruction, fixes its pose and stage size, then records its resting state and hands it to
 * RewardTextLayout.
 */
#include "ui/points_earned_text.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "stages/object_spawn_manager.h"
#include "ui/reward_text_layout.h"
#include "ui/text_formatter.h"

namespace eh {

namespace {
constexpr float kHeightAboveField = 1000.f;
}  // namespace

void PointsEarnedText::ShowText(int64_t pointsEarned) {
  if (text) text->text = "+" + TextFormatter::PrettyPrint(pointsEarned, engine().device().decimalSeparator) + "$";

  Transform& t = transform();
  const Transform* parent = t.parent();
  // Read before the text is detached below, after which there is no parent left to ask.
  const Vec3 anchor = parent ? parent->position() : t.position();
  scene().Destroy(&object(), kLifetimeSeconds);

  // Lies flat above the field, facing the camera that looks down on it.
  t.SetParent(nullptr);
  t.SetRotation(Quat(1.f, 0.f, 0.f, 0.f));
  t.SetRotation(t.rotation() * AngleAxis(90.f, Vec3(1.f, 0.f, 0.f)));
  // The anchor's own height is dropped, so the texts share one plane.
  t.SetPosition(Vec3(anchor.x, kHeightAboveField, anchor.z));

  if (ObjectSpawnManager* stages = ObjectSpawnManager::instance.get()) {
    const int index = stages->GetCurrentStageIndex();
    // A stage without an entry leaves the scale as it is.
    if (index >= 0 && static_cast<size_t>(index) < scaleByStage.size()) {
      t.localScale = Vec3(scaleByStage[static_cast<size_t>(index)]);
    }
  }
  // The resting values have to be in place before the layout is told to place the text.
  restPosition = t.position();
  shownAt = time().time();
  placed = false;
  if (text) restAlpha = text->color.a;
  if (RewardTextLayout* layout = RewardTextLayout::instance.get()) {
    layout->AddShown(this);
    layout->Place();
  }
}

}  // namespace eh
