#include "platform/ui.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine.h"

namespace eh {
namespace {

void ExpectRect(const Vec4& got, const Vec4& want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
  EXPECT_NEAR(got.w, want.w, eps);
}

TEST(CanvasMappingTest, ScalesToFitAndSpansTheScreen) {
  struct Case {
    int w, h;
    float scale;
    Vec2 size;  // the screen in canvas units
  };
  const Case cases[] = {
      {1080, 1920, 1.f, {1080.f, 1920.f}},
      {540, 960, 0.5f, {1080.f, 1920.f}},
      {1080, 1080, 0.5625f, {1920.f, 1920.f}},        // wide: more canvas at the sides
      {1080, 2400, 1.f, {1080.f, 2400.f}},            // tall: more canvas above and below
      {390, 844, 390.f / 1080.f, {1080.f, 844.f * 1080.f / 390.f}},
      {768, 1024, 1024.f / 1920.f, {768.f * 1920.f / 1024.f, 1920.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const CanvasMapping m = MapCanvas(c.w, c.h);
    EXPECT_FLOAT_EQ(m.scale, c.scale);
    EXPECT_EQ(m.offset, Vec2(0.f));
    EXPECT_NEAR(m.size.x, c.size.x, 1e-2f);
    EXPECT_NEAR(m.size.y, c.size.y, 1e-2f);
    // The canvas's far corner is the screen's.
    const Vec2 corner = m.ToScreen(m.size);
    EXPECT_NEAR(corner.x, c.w, 1e-2f);
    EXPECT_NEAR(corner.y, c.h, 1e-2f);
    const Vec2 back = m.ToCanvas(Vec2(123.f, 456.f));
    EXPECT_NEAR(m.ToScreen(back).x, 123.f, 1e-3f);
    EXPECT_NEAR(m.ToScreen(back).y, 456.f, 1e-3f);
  }
}

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("t", [](Scene&) {});
    engine.LoadScene("t");
    engine.input().SetScreenSize(540, 960);  // canvas scale 0.5
    canvas = MakeCanvas("Canvas", 0);
  }

  Canvas* MakeCanvas(const char* name, int sortingOrder) {
    Object* o = engine.scene().CreateObject(name);
    o->AddComponent<UIRect>();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }
  // A centred rect of `size` at canvas position `centre` under a full-canvas parent.
  UIRect* MakeRect(const char* name, Object* parent, Vec2 centre, Vec2 size) {
    Object* o = engine.scene().CreateObject(name, &parent->transform());
    auto* r = o->AddComponent<UIRect>();
    r->anchorMin = r->anchorMax = Vec2(0.f);
    r->anchoredPosition = centre;
    r->sizeDelta = size;
    return r;
  }
  Button* MakeButton(const char* name, Object* parent, Vec2 centre, Vec2 size, int* clicks) {
    UIRect* r = MakeRect(name, parent, centre, size);
    auto* img = r->object().AddComponent<Image>();
    auto* b = r->object().AddComponent<Button>();
    b->targetGraphic = img;
    b->onClick.push_back([clicks] { ++*clicks; });
    return b;
  }
  // Canvas point to screen pixel at the fixture's 0.5 scale.
  static Vec2 Px(Vec2 canvasPoint) { return canvasPoint * 0.5f; }
  void Tap(Vec2 begin, Vec2 end, int finger = 0) {
    engine.input().SetTouches({Touch{finger, Px(begin), Vec2(0.f), TouchPhase::Began}});
    engine.Frame(1.0 / 60);
    engine.input().SetTouches({Touch{finger, Px(end), Vec2(0.f), TouchPhase::Moved}});
    engine.Frame(1.0 / 60);
    engine.input().SetTouches({Touch{finger, Px(end), Vec2(0.f), TouchPhase::Ended}});
    engine.Frame(1.0 / 60);
    engine.input().SetTouches({});
    engine.Frame(1.0 / 60);
  }
  Object& root() { return canvas->object(); }

  Engine engine{Services{}};
  Canvas* canvas = nullptr;
};

TEST_F(UITest, CanvasRectFollowsAnchorsPivotAndParent) {
  struct Case {
    const char* what;
    int parent;  // index of an earlier case, or -1 for the canvas
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec4 expected;
  };
  const Case cases[] = {
      {"centred", -1, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {540, 860, 200, 100}},
      {"stretched with insets", -1, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
      {"bottom-left corner", -1, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {300, 100}, {10, 20, 300, 100}},
      {"top-right corner", -1, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {970, 1860, 100, 50}},
      {"top strip", -1, {0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {-100, 200}, {50, 1620, 980, 200}},
      {"in the centred rect", 0, {1, 0}, {1, 0}, {0, 0}, {5, 5}, {10, 10}, {745, 865, 10, 10}},
      {"half of the strip", 4, {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {540, 1620, 490, 200}},
  };
  std::vector<UIRect*> made;
  for (const Case& c : cases) {
    Object* parent = c.parent < 0 ? &root() : &made[static_cast<size_t>(c.parent)]->object();
    Object* o = engine.scene().CreateObject(c.what, &parent->transform());
    auto* r = o->AddComponent<UIRect>();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    r->anchoredPosition = c.position;
    r->sizeDelta = c.size;
    made.push_back(r);
  }
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    ExpectRect(made[i]->CanvasRect(), cases[i].expected);
    ExpectRect(made[i]->ScreenRect(540, 960), cases[i].expected * 0.5f);
  }
  // The root canvas is the whole reference canvas, whatever its own fields say.
  root().GetComponent<UIRect>()->sizeDelta = Vec2(5.f);
  ExpectRect(root().GetComponent<UIRect>()->CanvasRect(), {0, 0, 1080, 1920});
  ExpectRect(made[0]->CanvasRect(), cases[0].expected);
  // A plain transform between a rect and its canvas is skipped.
  Object* group = engine.scene().CreateObject("plain", &root().transform());
  UIRect* inner = MakeRect("inner", group, {100, 100}, {20, 20});
  ExpectRect(inner->CanvasRect(), {90, 90, 20, 20});
  // On a square screen the canvas is 1920 x 1920: a rect from the left edge stays there.
  ExpectRect(inner->ScreenRect(1080, 1080), {90 * 0.5625f, 90 * 0.5625f, 20 * 0.5625f, 20 * 0.5625f});
}

TEST_F(UITest, ElementsFollowTheEdgesOfAnyScreen) {
  // A top strip, a bottom band, a full-screen layer and a centred box.
  auto make = [&](const char* name, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 size) {
    Object* o = engine.scene().CreateObject(name, &root().transform());
    auto* r = o->AddComponent<UIRect>();
    r->anchorMin = amin;
    r->anchorMax = amax;
    r->pivot = pivot;
    r->sizeDelta = size;
    return r;
  };
  UIRect* top = make("top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200});
  UIRect* band = make("band", {0, 0}, {1, 0}, {0.5f, 0}, {0, 600});
  UIRect* layer = make("layer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  UIRect* box = make("box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
  layer->object().AddComponent<Image>();
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{390, 844}, Case{360, 800}, Case{768, 1024}, Case{540, 960}, Case{844, 390}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    engine.input().SetScreenSize(c.w, c.h);
    const float s = MapCanvas(c.w, c.h).scale;
    const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
    ExpectRect(top->ScreenRect(c.w, c.h), {0, h - 200 * s, w, 200 * s}, 0.05f);
    ExpectRect(band->ScreenRect(c.w, c.h), {0, 0, w, 600 * s}, 0.05f);
    ExpectRect(layer->ScreenRect(c.w, c.h), {0, 0, w, h}, 0.05f);
    ExpectRect(box->ScreenRect(c.w, c.h), {w / 2 - 200 * s, h / 2 - 200 * s, 400 * s, 400 * s}, 0.05f);
    // Hit tests use the same layout: the screen's corners are on the layer.
    EXPECT_TRUE(engine.ui().IsScreenPointOverUI(Vec2(0.5f, 0.5f)));
    EXPECT_TRUE(engine.ui().IsScreenPointOverUI(Vec2(w - 0.5f, h - 0.5f)));
  }
}

TEST_F(UITest, SafeAreaKeepsMarkedRectsClearOfTheInsets) {
  engine.input().SetScreenSize(390, 844);
  const float s = MapCanvas(390, 844).scale;
  // Insets in pixels: left, bottom, right, top (a notch at the top).
  engine.input().SetSafeArea(Vec4(10.f, 20.f, 10.f, 47.f));
  Object* o = engine.scene().CreateObject("top", &root().transform());
  auto* top = o->AddComponent<UIRect>();
  top->anchorMin = Vec2(0.f, 1.f);
  top->anchorMax = Vec2(1.f, 1.f);
  top->pivot = Vec2(0.5f, 1.f);
  top->sizeDelta = Vec2(0.f, 200.f);
  ExpectRect(top->ScreenRect(390, 844), {0, 844 - 200 * s, 390, 200 * s}, 0.05f);
  top->inSafeArea = true;
  ExpectRect(top->ScreenRect(390, 844), {10, 844 - 47 - 200 * s, 370, 200 * s}, 0.05f);
  // Children follow their safe parent; the root and unmarked rects keep the whole screen.
  UIRect* child = MakeRect("child", o, {0, 0}, {0, 0});
  child->anchorMin = Vec2(0.f);
  child->anchorMax = Vec2(1.f);
  ExpectRect(child->ScreenRect(390, 844), top->ScreenRect(390, 844), 0.05f);
  ExpectRect(root().GetComponent<UIRect>()->ScreenRect(390, 844), {0, 0, 390, 844}, 0.05f);
  // Absurd insets are held to half the screen, never a negative size.
  engine.input().SetSafeArea(Vec4(1000.f, 0.f, 1000.f, 0.f));
  EXPECT_GE(top->CanvasRect().z, 0.f);
}

TEST_F(UITest, ScaleActsAboutPivotsThroughTheTree) {
  UIRect* panel = MakeRect("panel", &root(), {540, 960}, {400, 200});
  UIRect* child = MakeRect("child", &panel->object(), {100, 50}, {20, 20});  // panel's lower-left area
  ExpectRect(child->CanvasRect(), {340 + 90, 860 + 40, 20, 20});
  panel->transform().localScale = Vec3(2.f, 0.5f, 1.f);
  ExpectRect(panel->CanvasRect(), {140, 910, 800, 100});
  // Child offsets and sizes scale with the panel too.
  ExpectRect(child->CanvasRect(), {140 + 180, 910 + 20, 40, 10});
  child->transform().localScale = Vec3(-1.f, 1.f, 1.f);  // mirrored: same box
  ExpectRect(child->CanvasRect(), {140 + 180, 910 + 20, 40, 10});
}

TEST_F(UITest, VisibilityAndEffectiveColourFollowCanvasAndGroups) {
  auto* outer = root().AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  UIRect* panel = MakeRect("panel", &root(), {540, 960}, {400, 400});
  auto* inner = panel->object().AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  UIRect* r = MakeRect("image", &panel->object(), {100, 100}, {50, 50});
  auto* img = r->object().AddComponent<Image>();
  img->color = Color(1.f, 0.f, 0.f, 0.8f);

  EXPECT_TRUE(img->Visible());
  EXPECT_FLOAT_EQ(img->EffectiveColor().a, 0.2f);
  EXPECT_FLOAT_EQ(img->EffectiveColor().r, 1.f);
  inner->SetEnabled(false);  // a disabled group has no say
  EXPECT_FLOAT_EQ(img->EffectiveColor().a, 0.4f);
  inner->SetEnabled(true);

  inner->alpha = 0.f;
  EXPECT_FALSE(img->Visible());
  inner->alpha = 1.f;
  canvas->SetEnabled(false);
  EXPECT_FALSE(img->Visible());
  canvas->SetEnabled(true);
  img->SetEnabled(false);
  EXPECT_FALSE(img->Visible());
  img->SetEnabled(true);
  panel->object().SetActive(false);
  EXPECT_FALSE(img->Visible());
  panel->object().SetActive(true);
  EXPECT_TRUE(img->Visible());

  Object* loose = engine.scene().CreateObject("no canvas");
  EXPECT_FALSE(loose->AddComponent<Image>()->Visible());
}

TEST_F(UITest, ButtonInteractability) {
  int clicks = 0;
  UIRect* panel = MakeRect("panel", &root(), {540, 960}, {400, 400});
  auto* group = panel->object().AddComponent<CanvasGroup>();
  Button* b = MakeButton("buy", &panel->object(), {100, 100}, {50, 50}, &clicks);
  struct Case {
    const char* what;
    std::function<void(bool)> set;  // set(true) breaks it, set(false) restores
  };
  const Case cases[] = {
      {"not interactable", [&](bool on) { b->interactable = !on; }},
      {"button disabled", [&](bool on) { b->SetEnabled(!on); }},
      {"object inactive", [&](bool on) { b->object().SetActive(!on); }},
      {"group not interactable", [&](bool on) { group->interactable = !on; }},
      {"canvas disabled", [&](bool on) { canvas->SetEnabled(!on); }},
      {"outside any canvas", [&](bool on) { b->transform().SetParent(on ? nullptr : &panel->transform()); }},
  };
  EXPECT_TRUE(b->IsInteractable());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(true);
    EXPECT_FALSE(b->IsInteractable());
    engine.Frame(1.0 / 60);
    c.set(false);
    EXPECT_TRUE(b->IsInteractable());
  }
  group->blocksRaycasts = false;  // only hides it from touches
  EXPECT_TRUE(b->IsInteractable());
}

// Each query is asked once before every change, so that whatever it keeps of
// the tree from the last answer is put to the test.
TEST_F(UITest, ElementsFollowEveryChangeOfTheTreeAboveThem) {
  int clicks = 0;
  UIRect* panel = MakeRect("panel", &root(), {540, 960}, {400, 400});
  Button* b = MakeButton("buy", &panel->object(), {100, 100}, {50, 50}, &clicks);
  Graphic* img = b->targetGraphic.get();
  UIRect* rect = b->GetComponent<UIRect>();
  auto expect = [&](bool interactable, bool visible, Vec4 where) {
    EXPECT_EQ(b->IsInteractable(), interactable);
    EXPECT_EQ(img->Visible(), visible);
    ExpectRect(rect->CanvasRect(), where);
  };
  const Vec4 inPanel{415, 835, 50, 50};
  expect(true, true, inPanel);

  auto* group = panel->object().AddComponent<CanvasGroup>();  // added above it
  group->interactable = false;
  group->alpha = 0.f;
  expect(false, false, inPanel);
  engine.scene().Destroy(group);  // freed at once outside a frame
  expect(true, true, inPanel);

  Canvas* other = MakeCanvas("Other", 1);
  UIRect* box = MakeRect("box", &other->object(), {200, 200}, {100, 100});
  b->transform().SetParent(&box->transform(), false);  // moved into another canvas's rect
  expect(true, true, {225, 225, 50, 50});
  other->SetEnabled(false);
  expect(false, false, {225, 225, 50, 50});
  other->SetEnabled(true);

  Object& boxObject = box->object();
  engine.scene().Destroy(box);  // the rect in between goes: laid out in the canvas
  expect(true, true, {75, 75, 50, 50});
  UIRect* late = boxObject.AddComponent<UIRect>();  // and one that comes is laid out in
  late->anchorMin = late->anchorMax = Vec2(0.f);
  late->anchoredPosition = Vec2(500.f);
  expect(true, true, {525, 525, 50, 50});
}

TEST_F(UITest, ButtonTintAndSliderFill) {
  int clicks = 0;
  Button* b = MakeButton("buy", &root(), {100, 100}, {50, 50}, &clicks);
  b->normalColor = Color(0.9f, 0.8f, 0.7f, 1.f);
  b->disabledColor = Color(0.3f, 0.3f, 0.3f, 0.5f);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(b->targetGraphic->color, b->normalColor);
  b->interactable = false;
  engine.Frame(1.0 / 60);
  EXPECT_EQ(b->targetGraphic->color, b->disabledColor);

  UIRect* bar = MakeRect("bar", &root(), {540, 100}, {500, 40});
  auto* fill = bar->object().AddComponent<Image>();
  auto* slider = bar->object().AddComponent<Slider>();
  slider->fillImage = fill;
  struct Case {
    float min, max, value, fill;
  };
  const Case cases[] = {{0, 1, 0.25f, 0.25f}, {10, 20, 15, 0.5f}, {0, 5, 9, 1.f}, {0, 5, -1, 0.f}, {3, 3, 3, 0.f}};
  for (const Case& c : cases) {
    slider->minValue = c.min;
    slider->maxValue = c.max;
    slider->value = c.value;
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(fill->fillAmount, c.fill) << c.min << ".." << c.max << " at " << c.value;
  }
}

TEST_F(UITest, TapClicksOnlyWhenItBeginsAndEndsOnTheSameButton) {
  int clicksA = 0, clicksB = 0;
  MakeButton("a", &root(), {200, 200}, {100, 100}, &clicksA);
  Button* b = MakeButton("b", &root(), {600, 200}, {100, 100}, &clicksB);

  Tap({200, 200}, {210, 190});
  EXPECT_EQ(clicksA, 1);
  Tap({200, 200}, {600, 200});  // slid onto another button
  Tap({600, 200}, {900, 900});  // slid off
  Tap({900, 900}, {600, 200});  // began elsewhere
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 0);

  b->interactable = false;
  Tap({600, 200}, {600, 200});
  EXPECT_EQ(clicksB, 0);
  b->interactable = true;

  // A cancelled touch clicks nothing.
  engine.input().SetTouches({Touch{0, Px({600, 200}), Vec2(0.f), TouchPhase::Began}});
  engine.Frame(1.0 / 60);
  engine.input().SetTouches({Touch{0, Px({600, 200}), Vec2(0.f), TouchPhase::Canceled}});
  engine.Frame(1.0 / 60);
  engine.input().SetTouches({Touch{0, Px({600, 200}), Vec2(0.f), TouchPhase::Ended}});
  engine.Frame(1.0 / 60);
  EXPECT_EQ(clicksB, 0);

  // Two fingers on two buttons at once.
  engine.input().SetTouches({Touch{0, Px({200, 200}), Vec2(0.f), TouchPhase::Began},
                             Touch{1, Px({600, 200}), Vec2(0.f), TouchPhase::Began}});
  engine.Frame(1.0 / 60);
  engine.input().SetTouches({Touch{0, Px({200, 200}), Vec2(0.f), TouchPhase::Ended},
                             Touch{1, Px({600, 200}), Vec2(0.f), TouchPhase::Ended}});
  engine.Frame(1.0 / 60);
  EXPECT_EQ(clicksA, 2);
  EXPECT_EQ(clicksB, 1);
}

// A tap on a shown but non-interactable button runs its refused handlers only;
// one that changes its state between touch-down and release runs neither.
TEST_F(UITest, RefusedClickOnlyOnAButtonThatStaysNonInteractable) {
  int clicks = 0, refused = 0;
  Button* b = MakeButton("b", &root(), {600, 200}, {100, 100}, &clicks);
  b->onRefusedClick.push_back([&refused] { ++refused; });
  b->interactable = false;
  Tap({600, 200}, {600, 200});
  EXPECT_EQ(refused, 1);
  Tap({600, 200}, {900, 900});  // slid off
  EXPECT_EQ(refused, 1);
  engine.input().SetTouches({Touch{0, Px({600, 200}), Vec2(0.f), TouchPhase::Began}});
  engine.Frame(1.0 / 60);
  b->interactable = true;
  engine.input().SetTouches({Touch{0, Px({600, 200}), Vec2(0.f), TouchPhase::Ended}});
  engine.Frame(1.0 / 60);
  engine.input().SetTouches({});
  engine.Frame(1.0 / 60);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(clicks, 0);
  Tap({600, 200}, {600, 200});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(refused, 1);
  b->object().SetActive(false);
  b->interactable = false;
  Tap({600, 200}, {600, 200});  // hidden buttons refuse nothing
  EXPECT_EQ(refused, 1);
}

TEST_F(UITest, ClickHandlersMayDestroyTheButtonAndEditHandlers) {
  int clicks = 0, later = 0;
  Button* b = MakeButton("close", &root(), {300, 300}, {100, 100}, &clicks);
  Handle<Button> handle(b);
  b->onClick.insert(b->onClick.begin(), [this, b] {
    b->onClick.clear();
    engine.scene().Destroy(&b->object());
  });
  b->onClick.push_back([&later] { ++later; });
  Tap({300, 300}, {300, 300});
  EXPECT_EQ(clicks, 1);  // every handler of the click still ran
  EXPECT_EQ(later, 1);
  EXPECT_EQ(handle, nullptr);
  Tap({300, 300}, {300, 300});  // nothing left there
}

TEST_F(UITest, TopmostElementTakesTheTap) {
  int under = 0, over = 0, high = 0;
  Button* lower = MakeButton("lower", &root(), {300, 300}, {200, 200}, &under);
  MakeButton("upper", &root(), {350, 300}, {200, 200}, &over);  // later in the scene: on top
  EXPECT_EQ(engine.ui().ButtonAt(Px({230, 300})), lower);
  EXPECT_EQ(engine.ui().ButtonAt(Px({330, 300}))->object().name, "upper");

  // A canvas sorted higher wins over one that comes later in the scene.
  Canvas* top = MakeCanvas("Top", 5);
  Canvas* bottom = MakeCanvas("Bottom", -1);
  MakeButton("high", &top->object(), {800, 800}, {100, 100}, &high);
  MakeButton("low", &bottom->object(), {800, 800}, {100, 100}, &under);
  EXPECT_EQ(engine.ui().ButtonAt(Px({800, 800}))->object().name, "high");

  // A graphic inside a button stands for it; a plain panel on top blocks it.
  UIRect* icon = MakeRect("icon", &lower->object(), {0, 0}, {30, 30});
  icon->object().AddComponent<Image>();
  EXPECT_EQ(engine.ui().ButtonAt(Px({200, 200})), lower);
  UIRect* panel = MakeRect("panel", &root(), {250, 250}, {60, 60});
  auto* panelImage = panel->object().AddComponent<Image>();
  EXPECT_EQ(engine.ui().ButtonAt(Px({240, 250})), nullptr);
  panelImage->SetRaycastTarget(false);
  EXPECT_EQ(engine.ui().ButtonAt(Px({240, 250})), lower);
  // A group that lets touches through hides its buttons from taps.
  auto* pass = panel->object().AddComponent<CanvasGroup>();
  panelImage->SetRaycastTarget(true);
  pass->blocksRaycasts = false;
  EXPECT_EQ(engine.ui().ButtonAt(Px({240, 250})), lower);
  // A disabled button on top stops the tap too.
  Button* cover = MakeButton("cover", &root(), {240, 250}, {20, 20}, &over);
  cover->interactable = false;
  EXPECT_EQ(engine.ui().ButtonAt(Px({240, 250})), nullptr);
  EXPECT_EQ(engine.ui().ButtonAt(Px({1000, 100})), nullptr);
}

TEST_F(UITest, PointerOverUIOnlyForBlockingRaycastTargets) {
  UIRect* r = MakeRect("image", &root(), {200, 200}, {100, 100});
  auto* img = r->object().AddComponent<Image>();
  UIRect* t = MakeRect("label", &root(), {600, 600}, {100, 100});
  t->object().AddComponent<Text>();  // labels take no touches by default
  auto& ui = engine.ui();

  EXPECT_TRUE(ui.IsScreenPointOverUI(Px({200, 200})));
  EXPECT_FALSE(ui.IsScreenPointOverUI(Px({600, 600})));
  EXPECT_FALSE(ui.IsScreenPointOverUI(Px({300, 300})));

  engine.input().SetTouches({Touch{3, Px({220, 180}), Vec2(0.f), TouchPhase::Moved},
                             Touch{4, Px({700, 700}), Vec2(0.f), TouchPhase::Moved}});
  EXPECT_TRUE(ui.IsPointerOverUI(3));
  EXPECT_FALSE(ui.IsPointerOverUI(4));
  EXPECT_FALSE(ui.IsPointerOverUI(0));  // no such finger

  auto* group = root().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_FALSE(ui.IsPointerOverUI(3));
  group->blocksRaycasts = true;
  group->alpha = 0.f;
  EXPECT_FALSE(ui.IsPointerOverUI(3));
  group->alpha = 1.f;
  img->SetRaycastTarget(false);
  EXPECT_FALSE(ui.IsPointerOverUI(3));

  // A label made a raycast target takes touches from then on, and the touch
  // tests' list holds it once however often it is switched, until it goes.
  auto* label = t->object().GetComponent<Text>();
  const auto& touchList = engine.scene().touchComponents();
  EXPECT_EQ(std::count(touchList.begin(), touchList.end(), label), 0);
  label->SetRaycastTarget(true);
  label->SetRaycastTarget(false);
  EXPECT_FALSE(ui.IsScreenPointOverUI(Px({600, 600})));
  label->SetRaycastTarget(true);
  EXPECT_TRUE(ui.IsScreenPointOverUI(Px({600, 600})));
  EXPECT_EQ(std::count(touchList.begin(), touchList.end(), label), 1);
  engine.scene().Destroy(&t->object());
  EXPECT_FALSE(ui.IsScreenPointOverUI(Px({600, 600})));
  EXPECT_EQ(std::count(touchList.begin(), touchList.end(), label), 0);
}

TEST_F(UITest, GraphicsComeInDrawingOrder) {
  Canvas* front = MakeCanvas("Front", 3);
  UIRect* a = MakeRect("a", &root(), {100, 100}, {10, 10});
  UIRect* b = MakeRect("b", &front->object(), {100, 100}, {10, 10});
  UIRect* c = MakeRect("c", &root(), {100, 100}, {10, 10});
  UIRect* hidden = MakeRect("hidden", &root(), {100, 100}, {10, 10});
  auto* ia = a->object().AddComponent<Image>();
  auto* ib = b->object().AddComponent<Image>();
  auto* ic = c->object().AddComponent<Text>();
  hidden->object().AddComponent<Image>()->SetEnabled(false);
  std::vector<Graphic*> out{ia};
  engine.ui().CollectGraphics(out);
  EXPECT_EQ(out, (std::vector<Graphic*>{ia, ic, ib}));
}

// The scene's list of graphics and buttons is what a walk of its objects
// would give: scene order (not order of adding), freed ones gone, kept trees
// first after a scene load.
TEST_F(UITest, InterfaceListFollowsSceneOrder) {
  UIRect* a = MakeRect("a", &root(), {100, 100}, {50, 50});
  UIRect* b = MakeRect("b", &root(), {100, 100}, {50, 50});
  auto* ib = b->object().AddComponent<Image>();
  auto* ia = a->object().AddComponent<Image>();  // added later, but a comes first
  auto* ta = a->object().AddComponent<Text>();
  auto* bb = b->object().AddComponent<Button>();
  auto* ba = a->object().AddComponent<Button>();
  EXPECT_EQ(engine.scene().interfaceComponents(), (std::vector<Component*>{ia, ta, ba, ib, bb}));
  // Kind lookups tell a graphic from the kinds built on it.
  EXPECT_EQ(a->object().GetComponent<Graphic>(), ia);
  EXPECT_EQ(a->object().GetComponent<Text>(), ta);
  EXPECT_EQ(a->object().GetComponent<UIRect>(), a);
  EXPECT_EQ(root().GetComponent<Canvas>(), canvas);
  // b is later in the scene: on top where the two overlap.
  EXPECT_EQ(engine.ui().ButtonAt(Px({100, 100})), bb);

  engine.scene().Destroy(ib);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(engine.scene().interfaceComponents(), (std::vector<Component*>{ia, ta, ba, bb}));
  engine.scene().Destroy(&b->object());
  engine.Frame(1.0 / 60);
  EXPECT_EQ(engine.ui().ButtonAt(Px({100, 100})), ba);

  Image* fresh = nullptr;
  engine.RegisterScene("next", [&](Scene& s) {
    Object* c = s.CreateObject("NextCanvas");
    c->AddComponent<Canvas>();
    fresh = c->AddComponent<Image>();
  });
  engine.KeepAcrossLoads(&root());
  engine.LoadScene("next");
  EXPECT_EQ(engine.scene().interfaceComponents(), (std::vector<Component*>{ia, ta, ba, fresh}));
}

}  // namespace
}  // namespace eh
