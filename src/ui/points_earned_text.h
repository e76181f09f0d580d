// PointsEarnedText: the floating "+amount$" over a destroyed obstacle or alien
// ship. It leaves its parent, lies flat above the field at the parent's place,
// takes the current stage's size and disappears 5 s later.
// RewardTextLayout then keeps it readable on screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class PointsEarnedText : public Component {
 public:
  std::vector<float> scaleByStage;  // text size at each stage index
  Ref<Text> text;
  // Set when shown, for the reward layout that moves and fades the text on
  // screen (presentation only): where the rules put it, when (game time), and
  // the text's own alpha.
  Vec3 restPosition{0.f};
  float shownAt = -1.f;
  float restAlpha = 1.f;
  // Where the layout drew it last, in pixels from the place it wants.
  Vec2 placedOffset{0.f};
  bool placed = false;
  // The layout's measure of the text (unscaled box) and the text and font
  // size it was measured for; measured again when either changes.
  std::string measuredText;
  float measuredFontSize = -1.f;
  Vec4 measuredBox{0.f};

  // Shows the reward; the caller activates the text's object first.
  void ShowText(int64_t pointsEarned);
  static constexpr float kLifetimeSeconds = 5.f;
};

}  // namespace eh
