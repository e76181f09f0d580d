// Vibration on the web: navigator.vibrate where the browser has it (most
// Android browsers; not iOS Safari). Requests are recorded as in the headless
// service; the game's haptics option already decides whether to ask.
#pragma once

#include "platform/haptics.h"

namespace eh::web {

class WebHaptics : public Haptics {
 public:
  void Vibrate(int milliseconds) override;
};

}  // namespace eh::web
