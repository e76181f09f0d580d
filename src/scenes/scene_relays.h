// Small scene-side components that join animations to the game's components.
#pragma once

#include <string_view>

#include "blackhole/tornado_visual_controller.h"
#include "platform/scene.h"

namespace eh {

// Sits next to the upgrade flash's animator: the clip's end event
// "VisualUpgradeFunction" plays the black hole's coloured flash.
class UpgradeFlashRelay : public Component {
 public:
  Ref<TornadoVisualController> visualController;

  bool CallByName(std::string_view name) override {
    TornadoVisualController* v = visualController.get();
    if (!v) return false;
    if (name == "VisualUpgradeFunction") {
      v->VisualUpgradeFunction();
      return true;
    }
    if (name == "VisualUpgradeReturnFunction") {
      v->VisualUpgradeReturnFunction();
      return true;
    }
    return false;
  }
};

}  // namespace eh
