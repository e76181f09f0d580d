#include "state/offline_reward_screen.h"

#include <string>

#include "ui/text_formatter.h"

namespace eh {

void OfflineRewardScreen::OnCreate() {
  if (instance && instance.get() != this) {
    scene().Destroy(&object());
    return;
  }
  instance = this;
}

void OfflineRewardScreen::ShowOfflineReward(int64_t reward) {
  static constexpr std::string_view kPlaceholder = "<REWARD>";
  if (text) {
    const std::string amount = TextFormatter::PrettyPrint(reward);
    std::string& s = text->text;
    for (size_t at = s.find(kPlaceholder); at != std::string::npos;
         at = s.find(kPlaceholder, at + amount.size())) {
      s.replace(at, kPlaceholder.size(), amount);
    }
  }
  if (canvas) canvas->SetEnabled(true);
}

}  // namespace eh
