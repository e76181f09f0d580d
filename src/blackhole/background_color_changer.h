// The background's glow: every `timeBetweenColors` seconds it heads for the next
// colour of `colorList` (cycling), each frame closing a share of the gap; its
// particles follow at half the colour.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace eh {

class BackgroundColorChanger : public Component {
 public:
  std::vector<Color> colorList;    // the colours to cycle through
  int curColor = 0;                // index of the colour being approached
  float curTime = 0.f;             // seconds since the last switch
  float timeBetweenColors = 20.f;  // seconds per colour
  Ref<MeshRenderer> meshRenderer;      // the background mesh ("_EmissionColor")
  Ref<ParticleSystem> particleSystem;  // the background particles ("_BaseColor")

  void OnFrame() override;
};

}  // namespace eh
