// An alien ship: flies along +x for ten seconds; a tap pays a bounty scaled by
// the cash bonus and pulls it into the centre of the field.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace eh {

class PointsEarnedText;

class Alien : public Component {
 public:
  std::vector<float> movementSpeedByStage;  // by current stage index
  std::vector<float> sizeByStage;           // uniform scale by current stage index
  int64_t moneyValue = 1000;                // base bounty; the amount paid after the tap
  Ref<PointsEarnedText> pointsEarned;       // inactive until the tap
  const ObjectTemplate* clickInstance = nullptr;  // tap effect
  int curStage = 0;                         // stage index at creation
  bool isAlive = true;

  // The ship was tapped: pays once, then is drawn into the centre in 0.5 s.
  void Die();

  void OnCreate() override;
  void OnFrame() override;

 private:
  Routine DeathRoutine();
  float Speed() const;
};

}  // namespace eh
