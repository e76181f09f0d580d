// MoneyIndicator: pops the money counter on every change of money. A pop jumps
// the counter to scaleJumpModifier times its resting scale and eases it back at
// normalizationSpeed per second.
#pragma once

#include "platform/scene.h"

namespace eh {

class MoneyIndicator : public Component {
 public:
  static inline Ref<MoneyIndicator> instance;

  Vec2 initialScale{1.f};         // resting (x, y) scale, taken on creation
  float scaleJumpModifier = 1.25f;
  float normalizationSpeed = 2.f;  // pop decay per second
  float lerpTime = 0.f;            // pop strength 0..1

  // Starts a pop of full height.
  void Pop() { lerpTime = 1.f; }

  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace eh
