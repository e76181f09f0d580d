// TurnScreen: on a handheld device held sideways, a full-screen card asking
// the player to turn the phone upright; hidden on portrait screens and on
// devices without a coarse pointer. The web page gives the game a landscape
// screen only on a phone held sideways (a tablet's or a desktop browser's
// landscape canvas shows the game in a portrait column).
#pragma once

#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class TurnScreen : public Component {
 public:
  Ref<Canvas> canvas;  // switched on while the screen is shown

  // True when a screen of this size on this kind of device gets the card.
  static bool Wanted(int screenWidth, int screenHeight, bool handheld) {
    return handheld && screenWidth > screenHeight;
  }

  void OnFrame() override;
};

}  // namespace eh
