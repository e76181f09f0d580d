// The open and close buttons of the upgrade panel.
#pragma once

#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class UpgradeHUD : public Component {
 public:
  Ref<Animator> animator;    // triggers "OpenCanvas" and "CloseCanvas"
  Ref<Scrollbar> scrollbar;  // the list of upgrades; 0 is its start

  // true opens the panel scrolled to its start, false closes it.
  void OpenCloseHUD(bool boolean);
};

}  // namespace eh
