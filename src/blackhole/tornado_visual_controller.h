// The black hole's colours: recolours its body, rings and finger trail for a
// level, and plays the coloured flash of an upgrade. Colour arrays are indexed by
// level; a level past the end of an array uses its last entry.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace eh {

class TornadoVisualController : public Component {
 public:
  std::vector<Color> firstColor;   // main colour per level
  std::vector<Color> secondColor;  // second colour per level
  Material* firstMaterialShader = nullptr;   // first material of the body ("NoiseColor")
  Material* secondMaterialShader = nullptr;  // second material of the body ("NoiseColor")
  Ref<ParticleSystem> visualUpgradeParticle;  // the upgrade flash
  // Main settings of the flash; taken on creation, valid while the flash lives.
  ParticleSystem::MainModule* visualUpgradeMainModule = nullptr;
  Ref<ParticleSystem> visualSplashDelayParticle;  // the upgrade splash
  // Main settings of the splash; taken on creation, valid while the splash lives.
  ParticleSystem::MainModule* visualSplashDelayMainModule = nullptr;
  std::vector<Material*> ringMaterials;  // the rings ("_BaseColor", "_EmissionColor")
  Material* mouseTrailMaterial = nullptr;  // the finger trail's material

  // Rings glow at this multiple of their colour.
  static constexpr float kRingEmissionFactor = 5.f;

  // Takes the main settings of the two effects.
  void OnCreate() override;

  // Body, trail and rings to the colours of `index` (the damage level).
  void UpdateVisualTornado(int index);
  // Colours the flash and splash for the size level and plays the flash.
  void VisualUpgradeFunction();
  // Stops the flash and clears its particles.
  void VisualUpgradeReturnFunction();
  // Offered to the scene's animations; they change nothing.
  void UpdateInsideColorTornado();
  void ReturnInsideColorTornado();

  // Entry `index` of `colors`: the last entry past the end, the first below 0.
  // False (out untouched) when `colors` is empty.
  static bool ColorAt(const std::vector<Color>& colors, int index, Color* out);
};

}  // namespace eh
