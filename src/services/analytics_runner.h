// Starts the analytics service at the first frame; the game sends it nothing else.
#pragma once

#include "platform/scene.h"

namespace eh {

class AnalyticsRunner : public Component {
 public:
  // Initialises the service; every fresh main scene does, also after a Big Bang
  // (the service takes a repeated initialisation as harmless).
  void OnFirstFrame() override;
};

}  // namespace eh
