// Brown and gray colour gradients for a trail particle effect and its inner
// trail, built at first frame; SetColorGradient picks one pair by index.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace eh {

class GradientColorController : public Component {
 public:
  Gradient brownGradient;
  Gradient grayGradient;
  Gradient grayInsideGradient;
  Gradient brownInsideGradient;

  Color brownColor{1.f};
  Color grayColor{1.f};
  Color brownInsideColor{1.f};
  Color grayInsideColor{1.f};
  Color finalInsideColor{1.f};

  std::vector<Gradient::ColorKey> brownColorKey;
  std::vector<Gradient::AlphaKey> brownAlphaKey;
  std::vector<Gradient::ColorKey> brownInsideColorKey;
  std::vector<Gradient::AlphaKey> brownInsideAlphaKey;
  std::vector<Gradient::ColorKey> grayColorKey;
  std::vector<Gradient::AlphaKey> graynAlphaKey;
  std::vector<Gradient::ColorKey> grayInsideColorKey;
  std::vector<Gradient::AlphaKey> grayInsideAlphaKey;

  Ref<ParticleSystem> myTrailParticle;        // on this object; taken at first frame
  Ref<ParticleSystem> myInsideTrailParticle;  // the inner trail
  // Main settings of the two effects; taken at first frame, valid while they live.
  ParticleSystem::MainModule* mainModule = nullptr;
  ParticleSystem::MainModule* mainInsideModule = nullptr;

  // Builds the four gradients.
  void OnFirstFrame() override;
  // Index 0 or 3: brown for both trails; any other: gray.
  void SetColorGradient(int index);
};

}  // namespace eh
