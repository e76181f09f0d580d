// TurnScreen: on a handheld device held sideways, a full-screen card asking
// the player to turn the phone upright; hidden on portrait screens and on
// devices without a coarse pointer (desktop windows lay out wide instead).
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
