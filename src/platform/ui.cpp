#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace eh {

namespace {

// What the ancestors of an element (itself included) say about it.
struct Enclosure {
  const Canvas* canvas = nullptr;  // nearest
  bool canvasesEnabled = true;     // every enclosing canvas enabled
  float alpha = 1.f;               // product of the enabled canvas groups' alphas
  bool interactable = true;        // every enabled canvas group interactable
  bool blocksRaycasts = true;      // every enabled canvas group blocks raycasts
  bool underEnabledCanvas() const { return canvas != nullptr && canvasesEnabled; }
};

bool Encloses(const Component& c) {
  return c.kind() == Component::Kind::Canvas || c.kind() == Component::Kind::CanvasGroup;
}

// Adds what one canvas or canvas group says to `e` (walking from the element up).
void Take(Enclosure& e, const Component& c) {
  if (c.kind() == Component::Kind::Canvas) {
    const auto& canvas = static_cast<const Canvas&>(c);
    if (!e.canvas) e.canvas = &canvas;
    if (!canvas.enabled()) e.canvasesEnabled = false;
  } else {
    const auto& group = static_cast<const CanvasGroup&>(c);
    if (!group.enabled()) return;
    e.alpha *= group.alpha;
    e.interactable = e.interactable && group.interactable;
    e.blocksRaycasts = e.blocksRaycasts && group.blocksRaycasts;
  }
}

// What encloses an object, from the canvases and groups on it and its
// ancestors; the object keeps them while the tree stays as it was.
Enclosure Enclose(const Object& obj) {
  Object::InterfaceEnclosers& cache = obj.interfaceEnclosers();
  if (const uint64_t now = obj.engine().interfaceStructure(); cache.structure != now) {
    cache.found.clear();
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
      for (const auto& c : t->object().components()) {
        if (Encloses(*c)) cache.found.push_back(c.get());
      }
    }
    cache.structure = now;
  }
  Enclosure e;
  for (const Component* c : cache.found) Take(e, *c);
  return e;
}

bool HasCanvasAbove(const Object& obj) {
  for (const Transform* t = obj.transform().parent(); t; t = t->parent()) {
    if (t->object().GetComponent<Canvas>()) return true;
  }
  return false;
}

// A rect's layout box (unscaled, in the space its parent is laid out in) and
// the map from that space to canvas units (per-axis scale, then offset), which
// carries the scales of the rect and its ancestors.
struct Placement {
  Vec4 layout;
  Vec2 scale{1.f};
  Vec2 offset{0.f};
};

// The screen a layout is made for: the whole canvas and its safe part.
struct Screen {
  Vec4 whole;
  Vec4 safe;
};

Screen ScreenOf(Engine& engine, int width, int height) {
  const CanvasMapping m = MapCanvas(width, height);
  Screen s{Vec4(0.f, 0.f, m.size.x, m.size.y), {}};
  // Insets in pixels (left, bottom, right, top), each kept within half the screen.
  const Vec4 in = engine.input().safeArea();
  const float l = std::clamp(in.x / m.scale, 0.f, m.size.x * 0.5f);
  const float b = std::clamp(in.y / m.scale, 0.f, m.size.y * 0.5f);
  const float r = std::clamp(in.z / m.scale, 0.f, m.size.x * 0.5f);
  const float t = std::clamp(in.w / m.scale, 0.f, m.size.y * 0.5f);
  s.safe = Vec4(l, b, m.size.x - l - r, m.size.y - b - t);
  return s;
}

// Whether a rect is a root canvas's and the rect it is laid out in, as the tree stands.
void FindPlacement(const UIRect& r, detail::PlacementCache& cache) {
  const Object& obj = r.object();
  cache.rootCanvas = obj.GetComponent<Canvas>() && !HasCanvasAbove(obj);
  cache.parent = nullptr;
  for (const Transform* t = obj.transform().parent(); t; t = t->parent()) {
    if (const auto* pr = t->object().GetComponent<UIRect>()) {
      cache.parent = pr;
      break;
    }
    if (t->object().GetComponent<Canvas>()) break;
  }
}

Placement Place(const UIRect& r, const Screen& screen) {
  detail::PlacementCache& cache = r.placementCache();
  if (const uint64_t now = r.engine().interfaceStructure(); cache.structure != now) {
    FindPlacement(r, cache);
    cache.structure = now;
  }
  if (cache.rootCanvas) return {screen.whole};

  Placement parent{r.inSafeArea ? screen.safe : screen.whole};
  if (cache.parent && !r.inSafeArea) parent = Place(*cache.parent, screen);

  const Vec2 pmin(parent.layout.x, parent.layout.y);
  const Vec2 psize(parent.layout.z, parent.layout.w);
  const Vec2 amin = pmin + r.anchorMin * psize;
  const Vec2 amax = pmin + r.anchorMax * psize;
  const Vec2 size = (amax - amin) + r.sizeDelta;
  const Vec2 pivotPos = amin + (amax - amin) * r.pivot + r.anchoredPosition;
  const Vec2 min = pivotPos - r.pivot * size;

  // This rect's scale acts about its pivot, inside whatever its parents do:
  // q -> parentMap(pivot + s (q - pivot)).
  const Vec2 s(r.transform().localScale.x, r.transform().localScale.y);
  Placement out;
  out.layout = Vec4(min, size);
  out.scale = parent.scale * s;
  out.offset = parent.offset + parent.scale * pivotPos * (Vec2(1.f) - s);
  return out;
}

// Canvas rect of a rect, with negative scales folded into a positive size.
Vec4 RectOf(const UIRect& r, const Screen& screen) {
  const Placement p = Place(r, screen);
  Vec2 a = p.offset + p.scale * Vec2(p.layout.x, p.layout.y);
  Vec2 b = a + p.scale * Vec2(p.layout.z, p.layout.w);
  const Vec2 lo = glm::min(a, b);
  const Vec2 hi = glm::max(a, b);
  return Vec4(lo, hi - lo);
}

}  // namespace

CanvasMapping MapCanvas(int screenWidth, int screenHeight) {
  const float w = static_cast<float>(std::max(screenWidth, 1));
  const float h = static_cast<float>(std::max(screenHeight, 1));
  CanvasMapping m;
  m.scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
  // The fitting side is exactly the reference's, whatever the rounding.
  m.size = Vec2(w / kCanvasWidth <= h / kCanvasHeight ? kCanvasWidth : w / m.scale,
                w / kCanvasWidth <= h / kCanvasHeight ? h / m.scale : kCanvasHeight);
  return m;
}

// ---- UIRect ----

Vec4 UIRect::CanvasRect() const {
  const Input& in = engine().input();
  return CanvasRect(in.screenWidth(), in.screenHeight());
}

Vec4 UIRect::CanvasRect(int screenWidth, int screenHeight) const {
  return RectOf(*this, ScreenOf(engine(), screenWidth, screenHeight));
}

Vec4 UIRect::ScreenRect(int screenWidth, int screenHeight) const {
  return MapCanvas(screenWidth, screenHeight).RectToScreen(CanvasRect(screenWidth, screenHeight));
}

Vec2 UIRect::DrawOffset() const {
  Vec2 sum(0.f);
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (const UIRect* r = t->object().GetComponent<UIRect>()) sum += r->drawOffset;
  }
  return sum;
}

// ---- Graphic ----

Color Graphic::EffectiveColor() const {
  Color c = color;
  c.a *= Enclose(object()).alpha;
  return c;
}

void Graphic::SetRaycastTarget(bool on) {
  raycastTarget_ = on;
  // A graphic that starts taking touches joins the touch tests' list.
  if (on && !touchListed_ && attached() && !destroyed()) scene().ListTouchComponent(this);
}

bool Graphic::Visible() const {
  if (!isActiveAndEnabled()) return false;
  const Enclosure e = Enclose(object());
  return e.underEnabledCanvas() && e.alpha > 0.f;
}

// ---- Button ----

void Button::Click() {
  // Handlers may destroy this button, edit onClick or load a scene: run copies.
  const std::vector<std::function<void()>> handlers = onClick;
  for (const auto& h : handlers) {
    if (h) h();
  }
}

void Button::RefusedClick() {
  const std::vector<std::function<void()>> handlers = onRefusedClick;
  for (const auto& h : handlers) {
    if (h) h();
  }
}

bool Button::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  const Enclosure e = Enclose(object());
  return e.interactable && e.underEnabledCanvas();
}

void Button::OnFrame() {
  if (Graphic* g = targetGraphic.get()) g->color = IsInteractable() ? normalColor : disabledColor;
}

// ---- Slider ----

void Slider::OnFrame() {
  Image* fill = fillImage.get();
  if (!fill) return;
  const float range = maxValue - minValue;
  fill->fillAmount = range != 0.f ? Clamp01((value - minValue) / range) : 0.f;
}

// ---- UISystem ----

namespace {

int SortingOrderOf(const Enclosure& e) { return e.canvas ? e.canvas->sortingOrder : 0; }

// Whether a component's object is live and active (what the interface looks at).
bool OnShownObject(const Component& c) {
  const Object& o = c.object();
  return !o.destroyed() && o.activeInHierarchy();
}

// True when a graphic takes touches at a canvas point; gives its sorting order.
bool GraphicTakes(const Graphic& g, Vec2 canvasPoint, int* sortingOrder) {
  if (!g.raycastTarget() || !g.isActiveAndEnabled()) return false;
  const auto* rect = g.GetComponent<UIRect>();
  if (!rect) return false;
  const Enclosure e = Enclose(g.object());
  if (!e.underEnabledCanvas() || e.alpha <= 0.f || !e.blocksRaycasts) return false;
  if (!RectContains(rect->CanvasRect(), canvasPoint)) return false;
  *sortingOrder = SortingOrderOf(e);
  return true;
}

}  // namespace

bool UISystem::IsScreenPointOverUI(Vec2 pixel) const {
  const Input& in = engine_->input();
  const Vec2 p = MapCanvas(in.screenWidth(), in.screenHeight()).ToCanvas(pixel);
  for (const Component* c : engine_->scene().touchComponents()) {
    int order = 0;
    if (c->kind() == Component::Kind::Graphic && OnShownObject(*c) &&
        GraphicTakes(*static_cast<const Graphic*>(c), p, &order)) {
      return true;
    }
  }
  return false;
}

bool UISystem::IsPointerOverUI(int fingerId) const {
  for (const Touch& t : engine_->input().touches()) {
    if (t.fingerId == fingerId) return IsScreenPointOverUI(t.position);
  }
  return false;
}

Button* UISystem::ButtonAt(Vec2 pixel) const {
  Button* b = TopButtonAt(pixel);
  return b && b->IsInteractable() ? b : nullptr;
}

Button* UISystem::TopButtonAt(Vec2 pixel) const {
  const Input& in = engine_->input();
  const Vec2 p = MapCanvas(in.screenWidth(), in.screenHeight()).ToCanvas(pixel);
  Component* top = nullptr;
  int topOrder = 0;
  // Scene order is back to front, so on equal sorting orders a later hit wins.
  for (Component* c : engine_->scene().touchComponents()) {
    if (!OnShownObject(*c)) continue;
    int order = 0;
    bool hit = false;
    if (c->kind() == Component::Kind::Button) {
      const auto* b = static_cast<const Button*>(c);
      const auto* rect = b->GetComponent<UIRect>();
      if (rect && b->enabled()) {
        const Enclosure e = Enclose(b->object());
        hit = e.underEnabledCanvas() && e.blocksRaycasts && RectContains(rect->CanvasRect(), p);
        order = SortingOrderOf(e);
      }
    } else {
      hit = GraphicTakes(*static_cast<const Graphic*>(c), p, &order);
    }
    if (hit && (!top || order >= topOrder)) {
      top = c;
      topOrder = order;
    }
  }
  if (!top) return nullptr;
  if (top->kind() == Component::Kind::Button) return static_cast<Button*>(top);
  return top->object().GetComponentInParent<Button>();
}

void UISystem::CollectGraphics(std::vector<Graphic*>& out) const {
  out.clear();
  rankScratch_.clear();
  graphicScratch_.clear();
  for (Component* c : engine_->scene().interfaceComponents()) {
    if (c->kind() != Component::Kind::Graphic || !c->enabled() || !OnShownObject(*c)) continue;
    const Enclosure e = Enclose(c->object());
    if (!e.underEnabledCanvas() || e.alpha <= 0.f) continue;
    // By sorting order, then scene order: the order's bits (sign flipped, so
    // that they sort as the signed order does) above the graphic's place.
    const uint64_t order = static_cast<uint32_t>(SortingOrderOf(e)) ^ 0x80000000u;
    rankScratch_.push_back(order << 32 | graphicScratch_.size());
    graphicScratch_.push_back(static_cast<Graphic*>(c));
  }
  std::sort(rankScratch_.begin(), rankScratch_.end());
  for (const uint64_t key : rankScratch_) out.push_back(graphicScratch_[static_cast<size_t>(key & 0xffffffffu)]);
}

void UISystem::ProcessInput() {
  const std::vector<Touch>& touches = engine_->input().touches();
  if (touches.empty()) {
    presses_.clear();
    return;
  }
  // Click handlers may change the input or the scene: work on a copy.
  touchScratch_.assign(touches.begin(), touches.end());

  auto findPress = [this](int finger) {
    for (size_t i = 0; i < presses_.size(); ++i) {
      if (presses_[i].fingerId == finger) return static_cast<int>(i);
    }
    return -1;
  };
  auto dropPress = [this](int index) {
    presses_.erase(presses_.begin() + index);
  };

  for (const Touch& t : touchScratch_) {
    const int index = findPress(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began:
        if (index >= 0) dropPress(index);
        if (Button* b = TopButtonAt(t.position); b && b->isActiveAndEnabled()) {
          presses_.push_back({t.fingerId, Handle<Button>(b), !b->IsInteractable()});
        }
        break;
      case TouchPhase::Ended:
        if (index >= 0) {
          const Press press = presses_[static_cast<size_t>(index)];
          dropPress(index);
          Button* b = TopButtonAt(t.position);
          if (!b || !(press.button == b)) break;
          if (b->IsInteractable()) {
            if (!press.refused) b->Click();
          } else if (press.refused && b->isActiveAndEnabled()) {
            b->RefusedClick();
          }
        }
        break;
      case TouchPhase::Canceled:
        if (index >= 0) dropPress(index);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        break;
    }
  }

  // Forget fingers that left without an Ended phase.
  for (size_t i = presses_.size(); i-- > 0;) {
    bool present = false;
    for (const Touch& t : touchScratch_) present = present || t.fingerId == presses_[i].fingerId;
    if (!present) presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace eh
