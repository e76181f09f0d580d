// OfflineRewardScreen: the screen that tells the player what the time away paid.
// Its text is a template with the placeholder "<REWARD>"; every reward fills a
// fresh copy of it, so a second reward in the same scene shows its own amount.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class OfflineRewardScreen : public Component {
 public:
  static inline Ref<OfflineRewardScreen> instance;

  Ref<Text> text;      // template holding "<REWARD>"
  Ref<Canvas> canvas;  // enabling it shows the screen

  // Sets the text to the template with every "<REWARD>" replaced by
  // PrettyPrint(reward) and shows the screen.
  void ShowOfflineReward(int64_t reward);

  void OnCreate() override;

 private:
  std::string template_;  // the text as the scene set it, kept at the first reward
  bool haveTemplate_ = false;
};

}  // namespace eh
