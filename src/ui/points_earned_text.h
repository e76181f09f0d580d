// PointsEarnedText: the floating "+amount$" over a destroyed obstacle or alien
// ship. It leaves its parent, lies flat above the field at the parent's place,
// takes the current stage's size and disappears 5 s later.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class PointsEarnedText : public Component {
 public:
  std::vector<float> scaleByStage;  // text size at each stage index
  Ref<Text> text;

  // Shows the reward; the caller activates the text's object first.
  void ShowText(int64_t pointsEarned);
};

}  // namespace eh
