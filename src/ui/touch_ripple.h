// TouchRipple: a ripple on the screen wherever a finger comes down on the
// field (not over the interface). A look only: it posts to the engine's
// effects and changes nothing in play.
#pragma once

#include "platform/scene.h"

namespace eh {

class TouchRipple : public Component {
 public:
  void OnFrame() override;
};

}  // namespace eh
