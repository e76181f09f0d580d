// The interface's drawing kit: rects, images, labels, buttons, root canvases,
// the animation clips of the interface and the modal panel of the screens.
#include "scenes/hud_parts.h"

namespace eh::scenes {

Ui::Ui(Scene& s, const HudData& hud)
    : scene(s),
      pal(hud.palette),
      small(hud.fontSizes.small),
      normal(hud.fontSizes.normal),
      large(hud.fontSizes.large),
      title(hud.fontSizes.title) {}

// The other rect helpers end up here. The size is a delta on top of the anchor span: with equal
// anchors it is the plain size, with stretched anchors it is the difference from the parent, which
// is what Fill relies on.
Object* Ui::Rect(Transform* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                 Vec2 size) {
  Object* o = scene.CreateObject(name, parent);
  auto* r = o->AddComponent<UIRect>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return o;
}

// Anchors 0 to 1 span the parent, so the margin has to come off twice: a margin of 10 gives a size
// delta of -20, and the centred pivot leaves 10 free on each side.
Object* Ui::Fill(Transform* parent, const std::string& name, float margin) {
  return Rect(parent, name, Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-2.f * margin));
}

Object* Ui::Centered(Transform* parent, const std::string& name, Vec2 pos, Vec2 size) {
  return Rect(parent, name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), pos, size);
}

Image* Ui::Img(Object* o, const std::string& sprite, const Color& color, bool raycast) {
  auto* img = o->AddComponent<Image>();
  img->sprite = sprite;
  img->color = color;
  img->SetRaycastTarget(raycast);
  return img;
}

// The text gets a child object of its own, stretched over the parent, so the parent can carry an
// Image as MakeButton's does.
Text* Ui::Label(Transform* parent, const std::string& name, const std::string& text, float size, const Color& color,
                TextAnchor align, bool bold, float margin) {
  Object* o = Fill(parent, name, margin);
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->bold = bold;
  return t;
}

// Image and Button go on the given object, the text on a child. An empty labelName derives one
// from the object, so "buy" gets "buy.label".
Button* Ui::MakeButton(Object* o, const Color& color, const std::string& text, float fontSize,
                       const std::string& labelName) {
  auto* img = Img(o, "rounded", color, true);
  auto* b = o->AddComponent<Button>();
  b->targetGraphic = img;
  b->normalColor = color;
  // Blue is dimmed a little less than red and green: white turns into (0.45, 0.45, 0.5). Alpha is
  // fixed at 0.9 whatever the colour passed in.
  b->disabledColor = Color(color.r * 0.45f, color.g * 0.45f, color.b * 0.5f, 0.9f);
  Label(&o->transform(), labelName.empty() ? o->name + ".label" : labelName, text, fontSize, pal.text,
        TextAnchor::MiddleCenter, true);
  return b;
}

// The rect is what sets this canvas apart from the world-space labels, whose canvas has none.
Canvas* Ui::RootCanvas(Object* o, int sorting) {
  o->AddComponent<UIRect>();
  auto* c = o->AddComponent<Canvas>();
  c->sortingOrder = sorting;
  return c;
}

namespace {

// Sets only what the kinds share; each factory below adds the fields its own kind needs, and the
// rest keep their defaults.
AnimationClip Clip(const char* trigger, AnimationClip::Kind kind, float duration) {
  AnimationClip c;
  c.trigger = trigger;
  c.kind = kind;
  c.duration = duration;
  return c;
}

}  // namespace

AnimationClip Pop(const char* trigger, float peak, float duration) {
  AnimationClip c = Clip(trigger, AnimationClip::Kind::ScalePop, duration);
  c.peak = peak;
  return c;
}

AnimationClip Fade(const char* trigger, float from, float to, float duration) {
  AnimationClip c = Clip(trigger, AnimationClip::Kind::Fade, duration);
  c.fromAlpha = from;
  c.toAlpha = to;
  return c;
}

AnimationClip Slide(const char* trigger, Vec2 from, Vec2 to, float duration) {
  AnimationClip c = Clip(trigger, AnimationClip::Kind::Slide, duration);
  c.from = from;
  c.to = to;
  return c;
}

AnimationClip Shake(const char* trigger, float amplitude, float duration) {
  AnimationClip c = Clip(trigger, AnimationClip::Kind::Shake, duration);
  c.amplitude = amplitude;
  return c;
}

// A dimmed full-screen modal with a centred panel; returns the panel.
Object* Modal(Ui& ui, Object* root, const std::string& prefix, Vec2 panelSize, const std::string& title) {
  // Takes raycasts, so taps beside the panel land on the dim.
  ui.Img(ui.Fill(&root->transform(), prefix + ".dim"), kSquare, ui.pal.dim, true)->coversBelow = true;
  Object* panel = ui.Centered(&root->transform(), prefix + ".panel", Vec2(0.f, 80.f), panelSize);
  ui.Img(panel, "rounded", ui.pal.panel, true);
  // Hangs from the panel's top edge at full width: it starts 30 below the edge and is 100 high, so
  // content placed in the returned panel has the first 130 units taken.
  Object* head = ui.Rect(&panel->transform(), prefix + ".title", Vec2(0.f, 1.f), Vec2(1.f, 1.f),
                         Vec2(0.5f, 1.f), Vec2(0.f, -30.f), Vec2(0.f, 100.f));
  auto* t = head->AddComponent<Text>();
  t->text = title;
  t->fontSize = ui.title;
  t->bold = true;
  t->color = ui.pal.gold;
  return panel;
}

}  // namespace eh::scenes
