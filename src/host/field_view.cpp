/*
 * Works out which obstacles and alien ships sit where the player can see and touch them.
 * FieldView::Of collects the rectangles that take touches, lists the active objects, then projects
 * each position and tests that one pixel. An object half under a panel is therefore judged by a
 * single point. Entries hold plain pointers into the scene and describe only the moment of the
 * call.
 */
#include "host/field_view.h"

#include "obstacles/obstacle.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "stages/alien.h"

namespace eh {

namespace {

// Whether `o` takes touches now; if so, its screen rectangle goes to `rect`.
bool BlockingRect(const Object& o, int w, int h, Vec4* rect) {
  const UIRect* r = o.GetComponent<UIRect>();
  if (!r) return false;
  const Graphic* g = o.GetComponent<Graphic>();
  const Button* b = o.GetComponent<Button>();
  // A graphic must be both visible and a raycast target, whereas an enabled button is enough by
  // itself.
  const bool takes = (g && g->raycastTarget() && g->Visible()) || (b && b->enabled());
  if (!takes) return false;
  bool blocks = true, canvasOn = false;
  for (const Transform* t = &o.transform(); t && blocks; t = t->parent()) {
    if (const auto* cg = t->object().GetComponent<CanvasGroup>(); cg && !cg->blocksRaycasts) blocks = false;
    // Each canvas met on the way up overwrites the flag, so the outermost one decides. With no
    // canvas it stays false.
    if (const auto* c = t->object().GetComponent<Canvas>()) canvasOn = c->enabled();
  }
  if (!blocks || !canvasOn) return false;
  *rect = r->ScreenRect(w, h);
  return true;
}

}  // namespace

void CollectBlockingRects(Engine& engine, std::vector<Vec4>* out) {
  out->clear();
  const int w = engine.input().screenWidth(), h = engine.input().screenHeight();
  Vec4 rect;
  // Only objects with a button or a graphic that is a raycast target can take
  // touches; the scene lists those components in scene order, an object's
  // next to each other.
  const Object* last = nullptr;
  for (const Component* c : engine.scene().touchComponents()) {
    const Object& o = c->object();
    // An object with both a graphic and a button comes up twice in a row; comparing with the
    // previous one stops a duplicate rectangle.
    if (&o == last) continue;
    last = &o;
    if (o.destroyed() || !o.activeInHierarchy()) continue;
    if (BlockingRect(o, w, h, &rect)) out->push_back(rect);
  }
}

bool ShowsPixel(Vec2 p, int width, int height, const std::vector<Vec4>& cover) {
  // The edges count as inside. Negating the whole condition also rejects NaN coordinates, which
  // fail every comparison.
  if (!(p.x >= 0.f && p.y >= 0.f && p.x <= static_cast<float>(width) && p.y <= static_cast<float>(height))) {
    return false;
  }
  for (const Vec4& r : cover) {
    if (RectContains(r, p)) return false;
  }
  return true;
}

FieldView FieldView::Of(Engine& engine) {
  FieldView view;
  const int w = engine.input().screenWidth(), h = engine.input().screenHeight();
  std::vector<Vec4> cover;
  CollectBlockingRects(engine, &cover);
  for (const auto& o : engine.scene().objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (auto* ob = dynamic_cast<Obstacle*>(c.get())) {
        // Dead obstacles are listed too, with alive false.
        view.obstacles_.push_back({ob, nullptr, !ob->isDead, false});
      } else if (auto* a = dynamic_cast<Alien*>(c.get())) {
        view.aliens_.push_back({nullptr, a, a->isAlive, false});
      }
    }
  }
  const Camera* cam = engine.mainCamera();
  // Without a camera the entries are still returned, all with onScreen false.
  if (!cam) return view;
  auto place = [&](Entry& entry, const Transform& t) {
    const Vec3 s = cam->WorldToScreenPoint(t.position());
    entry.onScreen = ShowsPixel(Vec2(s.x, s.y), w, h, cover);
  };
  for (Entry& entry : view.obstacles_) place(entry, entry.obstacle->transform());
  for (Entry& entry : view.aliens_) place(entry, entry.alien->transform());
  return view;
}

bool FieldView::AnyLivingOnScreen() const {
  for (const auto* list : {&obstacles_, &aliens_}) {
    for (const Entry& entry : *list) {
      if (entry.alive && entry.onScreen) return true;
    }
  }
  return false;
}

}  // namespace eh
