// OfflineRewardScreen: the screen that tells the player what the time away paid.
// Its text is a template with the placeholder "<REWARD>"; the first reward of a
// scene's life replaces it, later ones only show the screen again.
#pragma once

#include <cstdint>

#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class OfflineRewardScreen : public Component {
 public:
  static inline Ref<OfflineRewardScreen> instance;

  Ref<Text> text;      // template holding "<REWARD>"
  Ref<Canvas> canvas;  // enabling it shows the screen

  // Replaces every "<REWARD>" in the text with PrettyPrint(reward) and shows the screen.
  void ShowOfflineReward(int64_t reward);

  void OnCreate() override;
};

}  // namespace eh
