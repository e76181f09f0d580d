#include "blackhole/helper_controller.h"

#include "blackhole/player_controller.h"
#include "platform/time.h"
#include "state/game_controller.h"

namespace eh {

void HelperController::OnFrame() {
  GameController* game = GameController::instance.get();
  PlayerController* blackHole = game ? game->playerController.get() : nullptr;
  if (!blackHole) return;
  transform().RotateAround(blackHole->transform().position(), rotateControl,
                           helperSpeed * time().deltaTime());
}

}  // namespace eh
