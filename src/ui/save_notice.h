// SaveNotice: a short notice at the top of the screen, while the store's saves
// don't reach storage, that progress can't be saved and why. Shown for a few
// seconds after "Main" starts, then hidden; presentation only.
#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class SaveNotice : public Component {
 public:
  static constexpr float kShowSeconds = 8.f;  // of real time

  Ref<Canvas> canvas;  // switched off when the time is up
  Ref<Text> text;

  // What the notice says for a store's unsavedReason().
  static std::string Message(const std::string& unsavedReason) {
    return "Progress can't be saved: " + unsavedReason;
  }

  void OnFrame() override;

 private:
  float shown_ = 0.f;
};

}  // namespace eh
