// TutorialLayout: where the tutorial's hand stands on the screen (presentation
// only; the anchored positions are the tutorial's own). The hand's positions
// are taken in a reference-sized frame: one in the frame's lower half points
// at the upgrade panel, so the frame stands on the bottom edge and follows the
// panel's slide, and the hand lies to the right of its fingertip pointing left
// (it never hangs below the screen's edge nor over the row above); one in the
// upper half points into the field, so the frame is centred on the screen as
// the field is, and the hand hangs above its fingertip pointing down, lowered
// when it would reach into the top bar.
#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class TutorialLayout : public Component {
 public:
  Ref<UIRect> hand;       // the tutorial's hand, laid out in `frame`
  Ref<Image> handImage;   // its picture
  Ref<UIRect> frame;      // a 1080 x 1920 frame
  Ref<UIRect> panel;      // the upgrade panel, whose slide the lower frame follows
  Vec2 lowFramePosition{0.f};  // the frame's place over the bottom edge for the panel
  std::string lowSprite = "hand_left";
  Vec2 lowPivot{0.07f, 0.42f};  // the fingertip in the picture
  std::string highSprite = "hand_down";
  Vec2 highPivot{0.58f, 0.07f};
  Ref<UIRect> topBar;     // the hand pointing into the field stays under it
  float topBarGap = 12.f;  // canvas units

  void OnFrame() override;

 private:
  void KeepUnderTopBar(const UIRect& hand, UIRect& frame) const;
};

}  // namespace eh
