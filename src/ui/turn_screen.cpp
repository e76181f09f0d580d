/*
 * Works out each frame whether the card is wanted and switches the canvas only on a change;
 * without a device service nothing counts as handheld.
 */
#include "ui/turn_screen.h"

#include "platform/device.h"
#include "platform/engine.h"

namespace eh {

void TurnScreen::OnFrame() {
  Canvas* c = canvas.get();
  if (!c) return;
  const Input& in = input();
  const bool handheld = engine().services().device != nullptr && engine().device().handheld;
  const bool wanted = Wanted(in.screenWidth(), in.screenHeight(), handheld);
  if (c->enabled() != wanted) c->SetEnabled(wanted);
}

}  // namespace eh
