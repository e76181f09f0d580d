// Starts the analytics service at the first frame; the game sends it nothing else.
#pragma once

#include "platform/scene.h"

namespace eh {

class AnalyticsRunner : public Component {
 public:
  // Initialises the service unless it has already been started in this run
  // (the main scene starts again after every Big Bang).
  void OnFirstFrame() override;
};

}  // namespace eh
