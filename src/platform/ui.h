// Interface kit: rectangles anchored on a 1080-wide portrait reference canvas,
// canvases, canvas groups, text labels, images, buttons, sliders and scroll bars,
// and the touch handling of the interface (clicks, "is this finger over the UI").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace eh {

inline constexpr float kCanvasWidth = 1080.f;
inline constexpr float kCanvasHeight = 1920.f;

// How the canvas sits on a screen: the 1080 x 1920 reference is scaled
// uniformly by min(W / 1080, H / 1920) so that it fits, and the canvas then
// spans the whole screen: `size` is the screen in canvas units, at least
// 1080 x 1920, so a taller or wider screen gets more canvas at the edges that
// anchored elements follow. Pixels are from the bottom-left corner, like
// touches. Renderers and hit tests share this.
struct CanvasMapping {
  float scale = 1.f;
  Vec2 offset{0.f};  // pixel position of the canvas's bottom-left corner
  Vec2 size{kCanvasWidth, kCanvasHeight};  // the whole screen in canvas units
  Vec2 ToScreen(Vec2 canvas) const { return offset + canvas * scale; }
  Vec2 ToCanvas(Vec2 pixel) const { return (pixel - offset) / scale; }
  // (x, y, width, height) in canvas units to pixels.
  Vec4 RectToScreen(const Vec4& r) const {
    return {offset.x + r.x * scale, offset.y + r.y * scale, r.z * scale, r.w * scale};
  }
};
CanvasMapping MapCanvas(int screenWidth, int screenHeight);

// True when `point` lies in the rectangle (x, y, width, height), edges included.
inline bool RectContains(const Vec4& r, Vec2 point) {
  return point.x >= r.x && point.x <= r.x + r.z && point.y >= r.y && point.y <= r.y + r.w;
}

class UIRect;

namespace detail {
// What a rect's layout depends on in the object tree, kept while the engine's
// interface structure (Engine::interfaceStructure()) stays the same: the tree
// and the interface components in it. The values of their fields are read
// afresh on every use.
struct PlacementCache {
  uint64_t structure = 0;  // 0: not made yet
  bool rootCanvas = false;         // a canvas with no canvas above it
  const UIRect* parent = nullptr;  // the rect it is laid out in; null: the canvas
};
}  // namespace detail

// Placement of an interface element inside its parent rectangle (the canvas for
// top-level elements), in reference canvas units.
class UIRect : public Component {
 public:
  using KindClass = UIRect;
  static constexpr Kind kOwnKind = Kind::UIRect;
  UIRect() { SetKind(kOwnKind); }
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.f};
  Vec2 sizeDelta{100.f};
  // Laid out in the screen's safe area (the part no notch or rounded corner
  // hides, from Input::safeArea) instead of its parent's rect: for top-level
  // elements such as the top bar.
  bool inSafeArea = false;
  // Drawn displaced by this many canvas units, with its children (a shake);
  // layout and touches ignore it.
  Vec2 drawOffset{0.f};

  // Rectangle in canvas units (x, y from the bottom-left; width, height) on the
  // engine's current screen. A root canvas's own rect is the whole screen in
  // canvas units (MapCanvas(...).size); any other rect is laid out
  // in its nearest ancestor UIRect (or the reference canvas when there is none):
  // anchors span a part of the parent, sizeDelta adds to that span, the pivot
  // sits at anchoredPosition from the pivot-weighted anchor point. The local
  // scale (x, y) of this rect and of its UIRect ancestors scales about each pivot,
  // so a popped element is drawn and hit at its popped size.
  Vec4 CanvasRect() const;
  // The same for a screen of the given size (the engine's safe area applies).
  Vec4 CanvasRect(int screenWidth, int screenHeight) const;
  // The same in screen pixels for a screen of the given size.
  Vec4 ScreenRect(int screenWidth, int screenHeight) const;
  // The sum of the draw offsets of this rect and its UIRect ancestors, in canvas units.
  Vec2 DrawOffset() const;

  // Internal: the interface's layout keeps what it found in the tree here.
  detail::PlacementCache& placementCache() const { return placement_; }

 private:
  mutable detail::PlacementCache placement_;
};

// Root of an interface tree. A disabled canvas draws nothing and takes no touches.
class Canvas : public Component {
 public:
  using KindClass = Canvas;
  static constexpr Kind kOwnKind = Kind::Canvas;
  Canvas() { SetKind(kOwnKind); }
  int sortingOrder = 0;
};

// Alpha, interactable and touch-blocking for a whole subtree.
class CanvasGroup : public Component {
 public:
  using KindClass = CanvasGroup;
  static constexpr Kind kOwnKind = Kind::CanvasGroup;
  CanvasGroup() { SetKind(kOwnKind); }
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Base of the visible elements.
class Graphic : public Component {
 public:
  using KindClass = Graphic;
  static constexpr Kind kOwnKind = Kind::Graphic;
  Graphic() { SetKind(kOwnKind); }
  Color color{1.f};
  // Takes touches (and so blocks them from the world).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on);
  // Meant to hide what is drawn under it (a dimming, a blocker, a white-out, a
  // panel over its bar): layout checks pass over what such a layer covers.
  bool coversBelow = false;
  // Colour with the alpha of every enclosing canvas group applied.
  Color EffectiveColor() const;
  // Drawn and touchable: active, enabled, under an enabled canvas, group alpha > 0.
  bool Visible() const;

 private:
  friend class Scene;
  bool raycastTarget_ = true;
  bool touchListed_ = false;  // in its scene's touchComponents()
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text() { SetRaycastTarget(false); }
  std::string text;
  float fontSize = 48.f;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  // A sprite drawn one line high just before the text (a coin beside a price),
  // the pair aligned as the text alone would be; empty for none.
  std::string leadingSprite;
};

class Image : public Graphic {
 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial };
  std::string sprite;  // a sprite name the renderer knows ("rounded", "circle", "coin", "hand", icon names...)
  float fillAmount = 1.f;
  FillMethod fillMethod = FillMethod::None;
};

class Button : public Component {
 public:
  using KindClass = Button;
  static constexpr Kind kOwnKind = Kind::Button;
  Button() { SetKind(kOwnKind); }
  bool interactable = true;
  Handle<Graphic> targetGraphic;
  Color normalColor{1.f};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
  std::vector<std::function<void()>> onClick;
  // Run instead when a tap begins and ends on the button while it is shown but
  // not interactable (a price not covered, say); nothing else happens then.
  std::vector<std::function<void()>> onRefusedClick;
  // Runs the click handlers as a tap on the button would (tests, simulator).
  // Handlers run from a copy, so they may edit onClick or destroy the button.
  void Click();
  void RefusedClick();
  // Interactable and reachable: enabled, active, canvas groups interactable,
  // under an enabled canvas.
  bool IsInteractable() const;
  void OnFrame() override;  // tints the target graphic
};

class Slider : public Component {
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  float value = 0.f;
  Handle<Image> fillImage;  // its fill amount follows the normalised value
  void OnFrame() override;
};

class Scrollbar : public Component {
 public:
  float value = 0.f;  // 0..1
  float size = 0.2f;  // 0..1
};

// The engine's interface input: turns touches into button clicks and answers
// whether a finger is over an element that blocks touches.
class UISystem {
 public:
  explicit UISystem(Engine* engine) : engine_(engine) {}
  // Called by the engine at the start of each frame with the frame's touches.
  void ProcessInput();
  // True when finger `fingerId`'s current position is over a visible raycast
  // target of the interface (one whose canvas groups block raycasts).
  bool IsPointerOverUI(int fingerId) const;
  bool IsScreenPointOverUI(Vec2 pixel) const;
  // The button a tap at a screen point reaches, or null. The topmost element
  // under the point wins (higher canvas sortingOrder first, then later in the
  // scene): a button (by its own rect) or a raycast-target graphic (standing for
  // the nearest button on its object or above it). A non-interactable button or
  // a plain graphic on top stops the tap, as a panel over buttons does. Elements
  // under a canvas group that does not block raycasts are passed through.
  Button* ButtonAt(Vec2 pixel) const;
  // The button on top at a screen point even when it is not interactable (as
  // ButtonAt otherwise), or null.
  Button* TopButtonAt(Vec2 pixel) const;
  // Visible graphics in drawing order (back to front): canvas sortingOrder,
  // then scene order. Fills `out` (cleared first); for renderers.
  void CollectGraphics(std::vector<Graphic*>& out) const;

 private:
  struct Press {
    int fingerId;
    Handle<Button> button;
    bool refused;  // began on a button that was not interactable
  };
  Engine* engine_;
  std::vector<Press> presses_;
  std::vector<Touch> touchScratch_;
  // CollectGraphics' scratch: each graphic's sorting order and place as one key.
  mutable std::vector<uint64_t> rankScratch_;
  mutable std::vector<Graphic*> graphicScratch_;
};

}  // namespace eh
