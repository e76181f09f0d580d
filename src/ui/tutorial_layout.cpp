#include "ui/tutorial_layout.h"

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
  h->pivot = low ? lowPivot : highPivot;
  if (Image* img = handImage.get()) img->sprite = low ? lowSprite : highSprite;
}

}  // namespace eh
