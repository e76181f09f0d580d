#include "ui/reward_text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine.h"
#include "platform/singleton.h"
#include "platform/text_box.h"
#include "platform/time.h"
#include "ui/points_earned_text.h"
#include "ui/reward_room.h"
#include "ui/tutorial_controller.h"

namespace eh {

namespace {

using ScreenBasis = RewardTextLayout::ScreenBasis;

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

float PixelsPerUnit(const ScreenBasis& b) { return std::max(glm::length(b.ex), glm::length(b.ez)); }

// The size in pixels of a text lying in the world whose laid-out box around
// its position is `box`, where the camera draws `perUnit` pixels a world unit.
Vec2 PixelSize(const Text& text, const Vec4& box, float perUnit) {
  const Transform& t = text.transform();
  const Vec3 s = t.parent() ? t.lossyScale() : t.localScale;
  return Vec2(box.z * std::fabs(s.x), box.w * std::fabs(s.y)) * perUnit;
}

Vec4 MeasuredBox(const Text& text) { return TextBox(text.text, text.fontSize, Vec4(0.f), TextAnchor::MiddleCenter); }

Vec2 PixelSize(const Text* text, const ScreenBasis& b) {
  return text ? PixelSize(*text, MeasuredBox(*text), PixelsPerUnit(b)) : Vec2(0.f);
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

// Laid out in the order they were shown (`sa`, `sb`); rewards shown in the
// same frame in scene order.
bool ShownBefore(float sa, const Component* a, float sb, const Component* b) {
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
  // An entry read by a layout holds that reward or, once it is gone, none.
  const bool known = std::any_of(shown_.begin(), shown_.end(), [&](const Shown& s) {
    return (!s.live || s.live == reward) && s.reward.get() == reward;
  });
  if (known) return;
  Shown entry;
  entry.reward = reward;
  entry.waitingSince = reward->shownAt;
  shown_.push_back(std::move(entry));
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
  const auto before = [](const Shown& a, const Shown& b) { return ShownBefore(a.shownAt, a.live, b.shownAt, b.live); };
  for (size_t i = 1; i < shown_.size(); ++i) {
    for (size_t j = i; j > 0 && before(shown_[j], shown_[j - 1]); --j) std::swap(shown_[j], shown_[j - 1]);
  }
}

void RewardTextLayout::Collect(float now) {
  size_t kept = 0;
  for (size_t i = 0; i < shown_.size(); ++i) {
    PointsEarnedText* p = shown_[i].reward.get();
    if (!p || p->object().destroyed()) continue;
    if (!p->placed && now - shown_[i].waitingSince > maxWait) {
      if (Text* text = p->text.get()) text->color.a = 0.f;  // waited too long: stays hidden
      continue;
    }
    if (kept != i) shown_[kept] = std::move(shown_[i]);
    shown_[kept].live = p;
    shown_[kept].shownAt = p->shownAt;
    ++kept;
  }
  shown_.resize(kept);
  SortShown();
  laying_.clear();
  for (Shown& s : shown_) {
    if (!s.live->object().activeInHierarchy() || !(s.shownAt >= 0.f)) continue;
    s.text = s.live->text.get();
    if (s.text) laying_.push_back(&s);
  }
}

// The basis at a reward's rest position, worked out again only when the
// projection or that position changed.
const RewardTextLayout::ScreenBasis& RewardTextLayout::BasisOf(Shown& s,
                                                               const Camera::ScreenProjection& toScreen) const {
  const Vec3& at = s.live->restPosition;
  if (s.basisProjection != projections_ || std::memcmp(&s.basisAt, &at, sizeof at) != 0) {
    s.basis = BasisAt(toScreen, at);
    s.perUnit = PixelsPerUnit(s.basis);
    s.basisAt = at;
    s.basisProjection = projections_;
  }
  return s.basis;
}

void RewardTextLayout::Place() {
  const Camera* camera = engine().mainCamera();
  if (!camera) return;
  const float now = time().time();
  Collect(now);
  if (laying_.empty() && worldTexts.empty()) return;

  const int w = engine().input().screenWidth(), h = engine().input().screenHeight();
  const Vec4 field = Field(w, h);
  const float scale = MapCanvas(w, h).scale;
  const Camera::ScreenProjection toScreen = camera->Projection();
  if (projections_ == 0 || !toScreen.SameAs(projection_)) {
    projection_ = toScreen;
    ++projections_;
  }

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
    PointsEarnedText* p = s->live;
    Text& text = *s->text;
    const float life = Clamp01((now - s->shownAt) / PointsEarnedText::kLifetimeSeconds);
    const ScreenBasis& b = BasisOf(*s, toScreen);
    const Vec2 size = PixelSize(text, RewardBox(*p, text), s->perUnit);
    const Vec2 want = b.origin + Vec2(0.f, rise * scale * life);
    // The rest of its rise stays inside the field too, so rewards rise side by
    // side without one catching up with another held at the top.
    Vec4 room = field;
    room.w = std::max(room.w - rise * scale * (1.f - life), 0.f);
    const Vec2 before = ClampInto(room, want + p->placedOffset, size);
    Vec2 at;
    if (!taken.Find(room, want, size, p->placed ? &before : nullptr, &at, &s->search)) {
      text.color.a = 0.f;  // no room left: hidden until some frees
      if (p->placed) s->waitingSince = now;
      p->placed = false;
      continue;
    }
    taken.Take(BoxAt(at, size));
    p->placedOffset = at - want;
    p->placed = true;
    const Vec2 move = WorldOffset(b, at - b.origin);
    p->transform().SetPosition(p->restPosition + Vec3(move.x, 0.f, move.y));
    text.color.a = p->restAlpha * (1.f - life * life);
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
