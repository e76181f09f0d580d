// The desktop's AppBridge: SDL's clipboard. There is no field over the game
// and no file to offer (horizon --export-save writes one instead).
#pragma once

#include <string>

#include "platform/app_bridge.h"

namespace eh::desktop {

class DesktopBridge : public AppBridge {
 public:
  bool CopyText(const std::string& text) override;
  std::string ClipboardText() override;
};

}  // namespace eh::desktop
