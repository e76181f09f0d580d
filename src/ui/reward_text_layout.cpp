#include "ui/reward_text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/singleton.h"
#include "platform/text_box.h"
#include "platform/time.h"
#include "ui/points_earned_text.h"
#include "ui/reward_room.h"
#include "ui/tutorial_controller.h"

namespace eh {

namespace {

// Pixels per world unit along the world's x and z at a point, as the camera draws them.
struct ScreenBasis {
  Vec2 origin, ex, ez;
};

ScreenBasis BasisAt(const Camera::ScreenProjection& toScreen, const Vec3& p) {
  const Vec3 o = toScreen(p);
  const Vec3 x = toScreen(p + Vec3(1.f, 0.f, 0.f));
  const Vec3 z = toScreen(p + Vec3(0.f, 0.f, 1.f));
  return {Vec2(o), Vec2(x) - Vec2(o), Vec2(z) - Vec2(o)};
}

// The world (x, z) offset that moves a point of the basis by `pixels`.
Vec2 WorldOffset(const ScreenBasis& b, Vec2 pixels) {
  const float det = b.ex.x * b.ez.y - b.ez.x * b.ex.y;
  if (std::fabs(det) < 1e-9f) return Vec2(0.f);
  return Vec2((pixels.x * b.ez.y - b.ez.x * pixels.y) / det, (b.ex.x * pixels.y - pixels.x * b.ex.y) / det);
}

// The size in pixels of a text lying in the world whose laid-out box around
// its position is `box`.
Vec2 PixelSize(const Text& text, const Vec4& box, const ScreenBasis& b) {
  const Vec3 s = text.transform().lossyScale();
  const float perUnit = std::max(glm::length(b.ex), glm::length(b.ez));
  return Vec2(box.z * std::fabs(s.x), box.w * std::fabs(s.y)) * perUnit;
}

Vec4 MeasuredBox(const Text& text) { return TextBox(text.text, text.fontSize, Vec4(0.f), TextAnchor::MiddleCenter); }

Vec2 PixelSize(const Text* text, const ScreenBasis& b) {
  return text ? PixelSize(*text, MeasuredBox(*text), b) : Vec2(0.f);
}

// A reward's text box, measured again only when its text or font size changed.
const Vec4& RewardBox(PointsEarnedText& reward, const Text& text) {
  if (reward.measuredFontSize != text.fontSize || reward.measuredText != text.text) {
    reward.measuredBox = MeasuredBox(text);
    reward.measuredText = text.text;
    reward.measuredFontSize = text.fontSize;
  }
  return reward.measuredBox;
}

// Laid out in the order they were shown; rewards shown in the same frame in
// scene order.
bool ShownBefore(const Component* a, const Component* b) {
  const float sa = static_cast<const PointsEarnedText*>(a)->shownAt;
  const float sb = static_cast<const PointsEarnedText*>(b)->shownAt;
  if (sa != sb) return sa < sb;
  if (a->object().creationIndex() != b->object().creationIndex()) {
    return a->object().creationIndex() < b->object().creationIndex();
  }
  return a->creationIndex() < b->creationIndex();
}

}  // namespace

void RewardTextLayout::OnCreate() {
  ClaimSingleton(this);
  for (PointsEarnedText* p : scene().FindAll<PointsEarnedText>(/*includeInactive=*/true)) {
    if (p->shownAt >= 0.f) AddShown(p);
  }
}

void RewardTextLayout::AddShown(PointsEarnedText* reward) {
  const bool known =
      std::any_of(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.reward.get() == reward; });
  if (!known) shown_.push_back({reward, {}});
}

void RewardTextLayout::AddWorldText(Text* text) {
  if (text) worldTexts.push_back({text, text->transform().localPosition});
}

Vec4 RewardTextLayout::Field(int w, int h) const {
  const CanvasMapping map = MapCanvas(w, h);
  float bottom = 0.f, top = static_cast<float>(h);
  if (const UIRect* r = topBar.get(); r && r->object().activeInHierarchy()) top = std::min(top, r->ScreenRect(w, h).y);
  for (const Ref<UIRect>& bar : bottomBars) {
    const UIRect* r = bar.get();
    if (!r || !r->object().activeInHierarchy()) continue;
    const Vec4 s = r->ScreenRect(w, h);
    if (s.y < static_cast<float>(h) && s.y + s.w > 0.f) bottom = std::max(bottom, s.y + s.w);
  }
  const float m = margin * map.scale;
  return Vec4(m, bottom + m, std::max(static_cast<float>(w) - 2.f * m, 0.f), std::max(top - bottom - 2.f * m, 0.f));
}

// Keeps the list in the order of laying out: a reward shown joins the end, so
// the list is sorted but for the few shown since the last layout.
void RewardTextLayout::SortShown() {
  for (size_t i = 1; i < shown_.size(); ++i) {
    for (size_t j = i; j > 0 && ShownBefore(shown_[j].reward.get(), shown_[j - 1].reward.get()); --j) {
      std::swap(shown_[j], shown_[j - 1]);
    }
  }
}

void RewardTextLayout::Place() {
  const Camera* camera = engine().mainCamera();
  if (!camera) return;
  std::erase_if(shown_, [](const Shown& s) { return !s.reward.get() || s.reward->object().destroyed(); });
  SortShown();
  laying_.clear();
  for (Shown& s : shown_) {
    PointsEarnedText* p = s.reward.get();
    if (p->object().activeInHierarchy() && p->shownAt >= 0.f && p->text) laying_.push_back(&s);
  }
  if (laying_.empty() && worldTexts.empty()) return;

  const int w = engine().input().screenWidth(), h = engine().input().screenHeight();
  const Vec4 field = Field(w, h);
  const float scale = MapCanvas(w, h).scale;
  const float now = time().time();
  const Camera::ScreenProjection toScreen = camera->Projection();

  RewardRoom& taken = search_;
  taken.Reset(field, gap * scale);
  if (const TutorialController* t = tutorial.get(); t && t->dialogRect) {
    // Also in the frame a step is shown, before its fade has begun.
    const auto* dialog = t->dialogRect->GetComponent<Graphic>();
    if (t->isVisible || (dialog && dialog->Visible())) taken.Take(t->dialogRect->ScreenRect(w, h));
  }
  for (const WorldText& world : worldTexts) {
    Text* text = world.text.get();
    if (!text) continue;
    Transform& t = text->transform();
    t.localPosition = world.local;  // its own place, then held inside the field
    Vec4 box;
    if (!WorldTextBox(*text, *camera, &box)) continue;
    const ScreenBasis b = BasisAt(toScreen, t.position());
    const Vec2 at = ClampInto(field, b.origin, Vec2(box.z, box.w));
    const Vec2 move = WorldOffset(b, at - b.origin);
    t.SetPosition(t.position() + Vec3(move.x, 0.f, move.y));
    taken.Take(BoxAt(at, Vec2(box.z, box.w)));
  }
  for (Shown* s : laying_) {
    PointsEarnedText* p = s->reward.get();
    const float life = Clamp01((now - p->shownAt) / PointsEarnedText::kLifetimeSeconds);
    const ScreenBasis b = BasisAt(toScreen, p->restPosition);
    const Vec2 size = PixelSize(*p->text, RewardBox(*p, *p->text), b);
    const Vec2 want = b.origin + Vec2(0.f, rise * scale * life);
    // The rest of its rise stays inside the field too, so rewards rise side by
    // side without one catching up with another held at the top.
    Vec4 room = field;
    room.w = std::max(room.w - rise * scale * (1.f - life), 0.f);
    const Vec2 before = ClampInto(room, want + p->placedOffset, size);
    Vec2 at;
    if (!taken.Find(room, want, size, p->placed ? &before : nullptr, &at, &s->search)) {
      p->text->color.a = 0.f;  // no room left: hidden until some frees
      p->placed = false;
      continue;
    }
    taken.Take(BoxAt(at, size));
    p->placedOffset = at - want;
    p->placed = true;
    const Vec2 move = WorldOffset(b, at - b.origin);
    p->transform().SetPosition(p->restPosition + Vec3(move.x, 0.f, move.y));
    p->text->color.a = p->restAlpha * (1.f - life * life);
  }
}

bool RewardTextLayout::ScreenBox(const PointsEarnedText& reward, const Camera& camera, Vec4* box) {
  if (reward.shownAt < 0.f || !reward.text) return false;
  const ScreenBasis b = BasisAt(camera.Projection(), reward.transform().position());
  *box = BoxAt(b.origin, PixelSize(reward.text.get(), b));
  return true;
}

bool RewardTextLayout::WorldTextBox(const Text& text, const Camera& camera, Vec4* box) {
  if (!text.Visible() || text.EffectiveColor().a <= 0.f || text.text.empty()) return false;
  const ScreenBasis b = BasisAt(camera.Projection(), text.transform().position());
  *box = BoxAt(b.origin, PixelSize(&text, b));
  return true;
}

}  // namespace eh
