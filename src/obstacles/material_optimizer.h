// Switches a renderer between a high- and a low-quality material, following the
// render-quality option. The options screen refreshes every switcher.
#pragma once

#include "platform/handle.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace eh {

class MaterialOptimizer : public Component {
 public:
  Material* highConfigMaterial = nullptr;
  Material* lowConfigMaterial = nullptr;
  Ref<MeshRenderer> meshRenderer;

  // High quality (quality level 1) shows highConfigMaterial, anything else lowConfigMaterial.
  void UpdateMaterial();

  void OnCreate() override;
};

}  // namespace eh
