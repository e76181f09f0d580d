#include "blackhole/helper_controller.h"

#include "blackhole/player_controller.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "state/game_controller.h"

namespace eh {

void HelperController::OnFrame() {
  // The helpers only show (they touch nothing): a run that draws nothing
  // leaves them where they are.
  if (!engine().drawsVisuals()) return;
  GameController* game = GameController::instance.get();
  PlayerController* blackHole = game ? game->playerController.get() : nullptr;
  if (!blackHole) return;
  transform().RotateAround(blackHole->transform().position(), rotateControl,
                           helperSpeed * time().deltaTime());
}

}  // namespace eh
