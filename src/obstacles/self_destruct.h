// Destroys its object a set time after its first frame (0 keeps it for good).
#pragma once

#include "platform/scene.h"

namespace eh {

class SelfDestruct : public Component {
 public:
  float selfdestruct_in = 4.f;  // seconds of scaled time; 0 never

  void OnFirstFrame() override;
};

}  // namespace eh
