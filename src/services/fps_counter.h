// Diagnostic overlay: the average frame rate of the last second of game time,
// written to a label once a second.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class FPSCounter : public Component {
 public:
  Ref<Text> text;             // the label
  std::vector<float> frames;  // frame-rate samples of the current second
  float time = 0.f;           // game seconds collected in the current second

  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace eh
