/*
 * Fills the scene's text with a formatted amount, enables the canvas and plays a sound. The first
 * call saves the template before overwriting it; a missing text or canvas just skips its step.
 */
#include "state/offline_reward_screen.h"

#include <string>
#include <utility>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/singleton.h"
#include "ui/text_formatter.h"

namespace eh {

void OfflineRewardScreen::OnCreate() { ClaimSingleton(this); }

void OfflineRewardScreen::ShowOfflineReward(int64_t reward) {
  static constexpr std::string_view kPlaceholder = "<REWARD>";
  if (text) {
    if (!haveTemplate_) {
      template_ = text->text;
      haveTemplate_ = true;
    }
    const std::string amount = TextFormatter::PrettyPrint(reward, engine().device().decimalSeparator);
    std::string s = template_;
    // Searching on after the inserted amount keeps the loop from scanning its own output.
    for (size_t at = s.find(kPlaceholder); at != std::string::npos;
         at = s.find(kPlaceholder, at + amount.size())) {
      s.replace(at, kPlaceholder.size(), amount);
    }
    text->text = std::move(s);
  }
  if (canvas) canvas->SetEnabled(true);
  engine().audio().Play("offline");
}

}  // namespace eh
