/*
 * Builds four colour gradients once, at the first frame, and hands a matching outer and inner pair
 * to two particle systems on request. SetColorGradient only picks among the finished gradients, so
 * it depends on OnFirstFrame having run.
 */
#include "blackhole/gradient_color_controller.h"

#include <charconv>
#include <string>

#include "platform/log.h"

namespace eh {

namespace {

// The trail's flicker: the same seven alpha keys for brown and gray.
std::vector<Gradient::AlphaKey> TrailAlphaKeys() {
  // Each pair is an alpha followed by its time, and the times rise from 0 to 1.
  return {{0.67f, 0.f},    {0.86f, 0.168f}, {0.86f, 0.356f}, {0.46f, 0.447f},
          {0.87f, 0.597f}, {0.72f, 0.84f},  {0.56f, 1.f}};
}

}  // namespace

void GradientColorController::OnFirstFrame() {
  brownGradient = Gradient();
  grayGradient = Gradient();
  grayInsideGradient = Gradient();
  brownInsideGradient = Gradient();

  myTrailParticle = GetComponent<ParticleSystem>();
  // These pointers refer to settings held inside the particle systems, so they are valid only as
  // long as those systems live.
  mainModule = myTrailParticle ? &myTrailParticle->main : nullptr;
  mainInsideModule = myInsideTrailParticle ? &myInsideTrailParticle->main : nullptr;

  // Both keys hold the same colour, so only the alpha keys vary along the trail.
  brownColorKey = {{brownColor, 0.f}, {brownColor, 1.f}};
  brownAlphaKey = TrailAlphaKeys();
  brownGradient.SetKeys(brownColorKey, brownAlphaKey);

  grayColorKey = {{grayColor, 0.f}, {grayColor, 1.f}};
  graynAlphaKey = TrailAlphaKeys();
  grayGradient.SetKeys(grayColorKey, graynAlphaKey);

  // The gray holds until 0.87, which confines the change to finalInsideColor to the last 0.13;
  // alpha stays at 1 throughout.
  grayInsideColorKey = {{grayInsideColor, 0.f}, {grayInsideColor, 0.87f}, {finalInsideColor, 1.f}};
  grayInsideAlphaKey = {{1.f, 0.f}, {1.f, 1.f}};
  grayInsideGradient.SetKeys(grayInsideColorKey, grayInsideAlphaKey);

  brownInsideColorKey = {
      {brownInsideColor, 0.f}, {brownInsideColor, 0.87f}, {finalInsideColor, 1.f}};
  brownInsideAlphaKey = {{1.f, 0.f}, {1.f, 1.f}};
  brownInsideGradient.SetKeys(brownInsideColorKey, brownInsideAlphaKey);
}

void GradientColorController::SetColorGradient(int index) {
  if (myInsideTrailParticle) {
    const ParticleSystem::MainModule& m = myInsideTrailParticle->main;
    log().Info("inside trail main settings: duration " + FormatFloat(m.duration) + ", lifetime " +
               FormatFloat(m.startLifetime) + ", speed " + FormatFloat(m.startSpeed) + ", size " +
               FormatFloat(m.startSize));
  }
  // Indexes 0 and 3 select brown; any other value, negative ones included, falls to gray.
  const bool brown = index == 0 || index == 3;
  const Gradient& outer = brown ? brownGradient : grayGradient;
  const Gradient& inner = brown ? brownInsideGradient : grayInsideGradient;
  if (myTrailParticle) {
    myTrailParticle->main.startColor.isGradient = true;
    myTrailParticle->main.startColor.gradient = outer;
  }
  if (myInsideTrailParticle) {
    myInsideTrailParticle->main.startColor.isGradient = true;
    myInsideTrailParticle->main.startColor.gradient = inner;
  }
}

}  // namespace eh
