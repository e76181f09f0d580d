/*
 * Picks the material at creation and again on each UpdateMaterial call; without an Options
 * instance the low one is used.
 */
#include "obstacles/material_optimizer.h"

#include "ui/options.h"

namespace eh {

void MaterialOptimizer::OnCreate() { UpdateMaterial(); }

void MaterialOptimizer::UpdateMaterial() {
  if (!meshRenderer) return;
  const bool high = Options::instance && Options::instance->qualityLevel == 1;
  meshRenderer->material = high ? highConfigMaterial : lowConfigMaterial;
}

}  // namespace eh
