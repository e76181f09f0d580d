// GameCamera: glides the camera rig towards its normal place (0, 1500, 0) or,
// during a boss fight, towards (0, 1500, zBossFightPosition), covering the
// fraction deltaTime (held within 0..1) of the gap each frame.
#pragma once

#include "platform/scene.h"

namespace eh {

class GameCamera : public Component {
 public:
  static inline Ref<GameCamera> instance;

  float zBossFightPosition = 150.f;  // z of the rig during a boss fight
  bool isInBossFight = false;        // boss-fight framing on (written by the stage manager)

  void ChangeToBossFightMode() { isInBossFight = true; }
  void ChangeToNormalMode() { isInBossFight = false; }

  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace eh
