/*
 * Builds the JSON picture of what the interface shows at the moment of the call. One map from each
 * drawn graphic to its place in the drawing order is made first and shared by the passes over
 * texts, buttons and hints, so the order numbers in those lists compare directly. Graphics missing
 * from the map or nearly transparent are left out. Rewards and world texts are projected through
 * the main camera instead and carry no order.
 */
#include "host/dump_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/text_box.h"
#include "platform/ui.h"
#include "ui/points_earned_text.h"
#include "ui/reward_text_layout.h"
#include "ui/tutorial_controller.h"

namespace eh {

namespace {

using Json = DumpJson;

// Graphics whose colour is this faint are not drawn.
constexpr float kFaintest = 0.003f;

// Rounds to 0.01, so 12.346 gives 12.35. NaN and infinity, which JSON numbers can't hold, become
// 0. The last test turns the negative zero that -0.001 rounds to into a plain 0, so dumps don't
// differ by a sign.
double Px(float v) {
  if (!std::isfinite(v)) return 0.0;
  const double r = std::round(static_cast<double>(v) * 100.0) / 100.0;
  return r == 0.0 ? 0.0 : r;
}

Json RectJson(const Vec4& r) { return Json::array({Px(r.x), Px(r.y), Px(r.z), Px(r.w)}); }

Json Entry(const std::string& name, const Vec4& rect, int order) {
  Json j = Json::object();
  j["name"] = name;
  j["rect"] = RectJson(rect);
  j["order"] = order;
  return j;
}

// Where each drawn graphic comes in the drawing order (back to front).
std::map<const Graphic*, int> DrawingOrder(Engine& e) {
  std::vector<Graphic*> graphics;
  e.ui().CollectGraphics(graphics);
  std::map<const Graphic*, int> order;
  for (size_t i = 0; i < graphics.size(); ++i) order[graphics[i]] = static_cast<int>(i);
  return order;
}

// The box a label's text fills on a screen, as the renderer lays it out.
Vec4 TextScreenBox(const Text& t, int w, int h) {
  // The rectangle is used unchecked because AddTexts has already skipped graphics without one.
  const Vec4 r = t.GetComponent<UIRect>()->ScreenRect(w, h);
  const float popped = std::fabs(t.transform().lossyScale().y);
  // Font size 40 on a canvas scale of 0.5 with a y scale of 1.2 gives 24. A y scale of 0 counts as
  // 1.
  const float size = t.fontSize * MapCanvas(w, h).scale * (popped > 0.f ? popped : 1.f);
  return TextBox(t.text, size, r, t.alignment);
}

void AddTexts(Json& out, const std::map<const Graphic*, int>& order, int w, int h) {
  Json texts = Json::array();
  Json covers = Json::array();
  // In the drawing order (each graphic has its own place in it).
  std::vector<const Graphic*> drawn(order.size(), nullptr);
  // The map iterates by pointer address, which can change between runs, so it is inverted by index
  // to give a stable list. This needs indices from 0 to size - 1 without gaps.
  for (const auto& [g, index] : order) drawn[static_cast<size_t>(index)] = g;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Graphic* g = drawn[i];
    const int index = static_cast<int>(i);
    if (!g->GetComponent<UIRect>() || g->EffectiveColor().a <= kFaintest) continue;
    if (const auto* t = dynamic_cast<const Text*>(g); t && !t->text.empty() && t->fontSize > 0.f) {
      Json j = Entry(t->object().name, TextScreenBox(*t, w, h), index);
      j["text"] = t->text;
      texts.push_back(std::move(j));
    }
    // A cover is listed with its whole rectangle, not a text box. A label that covers can stand in
    // both lists under the same order.
    if (g->coversBelow) covers.push_back(Entry(g->object().name, g->GetComponent<UIRect>()->ScreenRect(w, h), index));
  }
  out["texts"] = std::move(texts);
  out["covers"] = std::move(covers);
}

void AddButtons(Json& out, Engine& e, const std::map<const Graphic*, int>& order, int w, int h) {
  Json buttons = Json::array();
  for (Button* b : e.scene().FindAll<Button>()) {
    const Graphic* g = b->targetGraphic.get();
    const UIRect* rect = b->GetComponent<UIRect>();
    if (!g || !rect || b->object().name.empty()) continue;
    // The place and the faintness come from the target graphic, while the name and rectangle are
    // the button's own.
    const auto it = order.find(g);
    if (it == order.end() || g->EffectiveColor().a <= kFaintest) continue;
    buttons.push_back(Entry(b->object().name, rect->ScreenRect(w, h), it->second));
  }
  out["buttons"] = std::move(buttons);
}

void AddHints(Json& out, const std::map<const Graphic*, int>& order, int w, int h) {
  Json hints = Json::array();
  const TutorialController* tc = TutorialController::instance.get();
  const UIRect* parts[] = {tc ? tc->hand.get() : nullptr, tc ? tc->dialogRect.get() : nullptr};
  for (const UIRect* r : parts) {
    const Graphic* g = r ? r->GetComponent<Graphic>() : nullptr;
    // A missing part or graphic maps to end(), so the test below reads g only when it is not null.
    const auto it = g ? order.find(g) : order.end();
    if (it == order.end() || g->EffectiveColor().a <= kFaintest) continue;
    hints.push_back(Entry(r->object().name, r->ScreenRect(w, h), it->second));
  }
  out["hints"] = std::move(hints);
}

void AddRewards(Json& out, Engine& e) {
  Json rewards = Json::array();
  if (const Camera* cam = e.mainCamera()) {
    for (PointsEarnedText* p : e.scene().FindAll<PointsEarnedText>()) {
      Vec4 box;
      // The box is valid only once the last test has filled it, and the null check must precede
      // every use of the text.
      if (!p->text || p->text->EffectiveColor().a <= kFaintest || !RewardTextLayout::ScreenBox(*p, *cam, &box)) {
        continue;
      }
      Json j = Json::object();
      j["text"] = p->text->text;
      j["x"] = Px(p->restPosition.x);
      j["z"] = Px(p->restPosition.z);
      j["rect"] = RectJson(box);
      rewards.push_back(std::move(j));
    }
  }
  out["rewards"] = std::move(rewards);
}

// Texts lying in the world other than the rewards (the alien ship's "!").
void AddWorldTexts(Json& out, Engine& e) {
  Json texts = Json::array();
  if (const Camera* cam = e.mainCamera()) {
    for (Text* t : e.scene().FindAll<Text>()) {
      Vec4 box;
      // Labels with a UIRect belong to AddTexts and reward labels to AddRewards, so skipping both
      // keeps a text from being listed twice.
      if (t->GetComponent<UIRect>() || t->GetComponent<PointsEarnedText>() || t->object().name.empty() ||
          t->EffectiveColor().a <= kFaintest || !RewardTextLayout::WorldTextBox(*t, *cam, &box)) {
        continue;
      }
      Json j = Json::object();
      j["name"] = t->object().name;
      j["text"] = t->text;
      j["rect"] = RectJson(box);
      texts.push_back(std::move(j));
    }
  }
  out["worldTexts"] = std::move(texts);
}

}  // namespace

DumpJson LayoutOf(Engine& e) {
  const int w = e.input().screenWidth(), h = e.input().screenHeight();
  Json out = Json::object();
  out["width"] = w;
  out["height"] = h;
  const std::map<const Graphic*, int> order = DrawingOrder(e);
  // DumpJson keeps keys in insertion order, so the sequence of these calls fixes the order of the
  // keys in the output.
  AddTexts(out, order, w, h);
  AddButtons(out, e, order, w, h);
  AddHints(out, order, w, h);
  AddRewards(out, e);
  AddWorldTexts(out, e);
  if (const RewardTextLayout* r = RewardTextLayout::instance.get()) out["rewardField"] = RectJson(r->Field(w, h));
  return out;
}

}  // namespace eh
