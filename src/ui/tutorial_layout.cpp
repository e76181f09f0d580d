/*
 * Picks one of two layouts each frame from the sign of the hand's anchored y, then sets the frame,
 * pivot and picture to match.
 */
#include "ui/tutorial_layout.h"

#include "platform/engine.h"

namespace eh {

void TutorialLayout::OnFrame() {
  UIRect* h = hand.get();
  UIRect* f = frame.get();
  if (!h || !f) return;
  const bool low = h->anchoredPosition.y < 0.f;
  if (low) {
    f->anchorMin = f->anchorMax = f->pivot = Vec2(0.5f, 0.f);
    f->anchoredPosition = lowFramePosition + Vec2(0.f, panel ? panel->anchoredPosition.y : 0.f);
  } else {
    f->anchorMin = f->anchorMax = f->pivot = Vec2(0.5f);
    f->anchoredPosition = Vec2(0.f);
  }
  // The pivot must be set before KeepUnderTopBar, which measures the hand's rectangle. The frame
  // was reset above, so its lowering does not add up over frames.
  h->pivot = low ? lowPivot : highPivot;
  if (Image* img = handImage.get()) img->sprite = low ? lowSprite : highSprite;
  if (!low) KeepUnderTopBar(*h, *f);
}

void TutorialLayout::KeepUnderTopBar(const UIRect& h, UIRect& f) const {
  const UIRect* bar = topBar.get();
  if (!bar || !bar->object().activeInHierarchy()) return;
  const int w = input().screenWidth(), ht = input().screenHeight();
  const float scale = MapCanvas(w, ht).scale;
  if (scale <= 0.f) return;
  const Vec4 hand = h.ScreenRect(w, ht);
  // Screen pixels by which the hand's top passes the bar's bottom less the gap. At scale 0.5 with
  // the bar at 1700, the limit is 1694; a hand top at 1714 is 20 over and lowers the frame by 40
  // canvas units.
  const float over = hand.y + hand.w - (bar->ScreenRect(w, ht).y - topBarGap * scale);
  if (over > 0.f) f.anchoredPosition.y -= over / scale;
}

}  // namespace eh
