/*
 * Until GoToUI is called the coin eases towards its drift spot; afterwards OnFrame interpolates
 * from the saved start to the counter, shrinks the coin, pays the player and destroys the object.
 * Both stages read and write positions through InterfacePosition and SetInterfacePosition, so coin
 * and counter can be compared under different parents.
 */
#include "ui/ui_coin.h"

#include "blackhole/player_controller.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "ui/ui_controller.h"

namespace eh {

namespace {

constexpr float kDriftRadius = 10.f;
constexpr float kDriftRate = 5.f;      // fraction of the gap per second
constexpr float kFlightRate = 1.25f;   // flights per second
constexpr float kShrinkStart = 0.75f;  // flight progress at which shrinking begins
constexpr float kShrinkRate = 4.f;

// A canvas nested under another canvas does not count as root, so its own scale still enters the
// product in ParentRectScale.
bool IsRootCanvas(const Object& obj) {
  if (!obj.GetComponent<Canvas>()) return false;
  for (const Transform* t = obj.transform().parent(); t; t = t->parent()) {
    if (t->object().GetComponent<Canvas>()) return false;
  }
  return true;
}

// Canvas units per unit of anchored position: the scales of the enclosing rects
// (a root canvas lays its children out unscaled).
Vec2 ParentRectScale(const Object& obj) {
  Vec2 scale(1.f);
  for (const Transform* t = obj.transform().parent(); t; t = t->parent()) {
    const Object& o = t->object();
    if (o.GetComponent<UIRect>()) {
      if (IsRootCanvas(o)) break;
      scale *= Vec2(t->localScale.x, t->localScale.y);
    } else if (o.GetComponent<Canvas>()) {
      break;
    }
  }
  return scale;
}

}  // namespace

Vec2 UICoin::InterfacePosition(const Object& obj) {
  if (const UIRect* rect = obj.GetComponent<UIRect>()) {
    const Vec4 r = rect->CanvasRect();
    return Vec2(r.x, r.y) + rect->pivot * Vec2(r.z, r.w);
  }
  const Vec3 p = obj.transform().position();
  return Vec2(p.x, p.y);
}

void UICoin::SetInterfacePosition(Object& obj, Vec2 position) {
  if (UIRect* rect = obj.GetComponent<UIRect>()) {
    // Moves by the difference rather than setting a value, so anchors and pivot need no handling
    // here. Under a parent scaled by 0.5, a move of 10 canvas units adds 20 to the anchored
    // position.
    const Vec2 delta = position - InterfacePosition(obj);
    const Vec2 scale = ParentRectScale(obj);
    // An axis with zero scale stays put instead of dividing by zero.
    rect->anchoredPosition += Vec2(scale.x != 0.f ? delta.x / scale.x : 0.f,
                                   scale.y != 0.f ? delta.y / scale.y : 0.f);
    return;
  }
  obj.transform().SetPosition(Vec3(position, 0.f));
}

void UICoin::GoToUI() {
  initialPos = InterfacePosition(object());
  canGoToUI = true;
}

void UICoin::OnFirstFrame() {
  const Vec3 jitter = random().InsideUnitSphere();
  // Only x and y of the random point are used, so the spot lies at most kDriftRadius from the
  // start.
  spawnPosition = InterfacePosition(object()) + Vec2(jitter.x, jitter.y) * kDriftRadius;
}

void UICoin::OnFrame() {
  const float dt = time().deltaTime();
  if (!canGoToUI) {
    const Vec2 p = InterfacePosition(object());
    // Covers a share of the remaining gap, about 8% in a frame of 1/60 s. The clamp keeps a frame
    // longer than 0.2 s from overshooting the spot.
    SetInterfacePosition(object(), p + (spawnPosition - p) * Clamp01(dt * kDriftRate));
  } else {
    posLerpTime += dt * kFlightRate;
    // The counter's position is read anew each frame, so a moving counter is followed. Without one
    // the coin stays at its start but still pays when the flight time is up.
    Vec2 target = initialPos;
    if (UIController* ui = UIController::instance.get()) {
      if (ui->coinText) target = InterfacePosition(*ui->coinText);
    }
    SetInterfacePosition(object(), initialPos + (target - initialPos) * Clamp01(posLerpTime));
    // Shrinking starts 0.6 s into the flight and has about 0.2 s left. At 4 per second that
    // removes roughly 0.8 of the scale, so the coin arrives at about a fifth of its size.
    if (posLerpTime >= kShrinkStart && !canShrink) {
      canShrink = true;
      initialScale = Vec2(transform().localScale.x, transform().localScale.y);
    }
    if (posLerpTime >= 1.f && !paid_) {
      // Set before paying, so another OnFrame on this coin cannot pay the value twice.
      paid_ = true;
      engine().audio().Play("coin");
      if (PlayerController* player = PlayerController::instance.get()) player->UpdatePlayerPoints(value);
      scene().Destroy(&object());
    }
  }
  if (canShrink) {
    scaleLerpTime += dt * kShrinkRate;
    transform().localScale = Vec3(initialScale * (1.f - Clamp01(scaleLerpTime)), 0.f);
  }
}

}  // namespace eh
