/*
 * Turns an upgrade level into colours by two separate paths that share the lookup in ColorAt. The
 * damage level is written straight into the materials of body, trail and rings, while the size
 * level sets the start colours of the particle effects just before the flash plays. An empty
 * colour list leaves the colours that depend on it as they were.
 */
#include "blackhole/tornado_visual_controller.h"

#include "state/game_controller.h"

namespace eh {

bool TornadoVisualController::ColorAt(const std::vector<Color>& colors, int index, Color* out) {
  // Must come first: for an empty list the last index would be -1.
  if (colors.empty()) return false;
  // With four colours, last is 3, so index 6 reads entry 3 and index -1 reads entry 0.
  const int last = static_cast<int>(colors.size()) - 1;
  *out = colors[static_cast<size_t>(ClampInt(index, 0, last))];
  return true;
}

void TornadoVisualController::OnCreate() {
  if (visualUpgradeParticle) visualUpgradeMainModule = &visualUpgradeParticle->main;
  if (visualSplashDelayParticle) visualSplashDelayMainModule = &visualSplashDelayParticle->main;
}

void TornadoVisualController::UpdateVisualTornado(int index) {
  Color first;
  Color second;
  // The two lists are looked up separately, so one being empty does not stop the other material
  // from changing.
  const bool haveFirst = ColorAt(firstColor, index, &first);
  const bool haveSecond = ColorAt(secondColor, index, &second);
  if (haveFirst && firstMaterialShader) firstMaterialShader->SetColor("NoiseColor", first);
  if (haveSecond && secondMaterialShader) secondMaterialShader->SetColor("NoiseColor", second);
  // Trail and rings use only the first colour, so nothing is left to do without it.
  if (!haveFirst) return;
  if (mouseTrailMaterial) {
    mouseTrailMaterial->SetColor("_BaseColor", first);
    mouseTrailMaterial->SetColor("_EmissionColor", first);
  }
  for (Material* ring : ringMaterials) {
    if (!ring) continue;
    ring->SetColor("_BaseColor", first);
    // A channel of 0.5 becomes 2.5; emission may go above 1, unlike the base colour, which stays
    // unscaled.
    ring->SetColor("_EmissionColor", first * kRingEmissionFactor);
  }
}

void TornadoVisualController::VisualUpgradeFunction() {
  // The flash follows the size level whatever was bought; the body follows damage.
  const int sizeLevel = GameController::instance && !GameController::instance->powerUpLevel.empty()
                            ? GameController::instance->powerUpLevel[0]
                            : 0;
  Color color;
  // The flash takes the second colour and the splash the first.
  if (visualUpgradeParticle && ColorAt(secondColor, sizeLevel, &color)) {
    visualUpgradeMainModule = &visualUpgradeParticle->main;
    visualUpgradeMainModule->startColor.isGradient = false;
    visualUpgradeMainModule->startColor.color = color;
  }
  if (visualSplashDelayParticle && ColorAt(firstColor, sizeLevel, &color)) {
    visualSplashDelayMainModule = &visualSplashDelayParticle->main;
    visualSplashDelayMainModule->startColor.isGradient = false;
    visualSplashDelayMainModule->startColor.color = color;
  }
  // Played only after the colour is set, and also when no colour was found, in which case the
  // flash keeps its earlier one. The splash is coloured here but not started.
  if (visualUpgradeParticle) visualUpgradeParticle->Play();
}

void TornadoVisualController::VisualUpgradeReturnFunction() {
  if (!visualUpgradeParticle) return;
  visualUpgradeParticle->Stop();
  visualUpgradeParticle->Clear();
}

void TornadoVisualController::UpdateInsideColorTornado() {}

void TornadoVisualController::ReturnInsideColorTornado() {}

}  // namespace eh
