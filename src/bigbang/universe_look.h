// UniverseLook: what tells one universe from the next. At its first frame it
// reads the prestige level from the saved state, writes the universe's number
// into its label and paints the sky with that universe's palette. The palette
// is picked from the prestige level alone (never from the game's random
// numbers), so a universe always looks the same. Presentation only: it touches
// no game state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class BackgroundColorChanger;

// The colours of one universe's sky.
struct UniversePalette {
  Color sky{0.f};              // the sky material's base colour ("_Color")
  std::vector<Color> nebula;   // the background's cycle of glow colours (first shown at once)
  Color stars{1.f};            // tint of the star layers ("_StarColor")
  Color wisp{0.f};             // colour of the nebula's bright wisps ("_WispColor"); alpha 0 keeps the sky's own
};

class UniverseLook : public Component {
 public:
  std::vector<UniversePalette> palettes;  // cycled through universe by universe
  Ref<Text> label;                        // shows `prefix` and the number (none: no label)
  std::string prefix;                     // "" on the heads-up display, "UNIVERSE " on the reload cover
  Material* sky = nullptr;                // the background's material (none: no palette)
  Ref<BackgroundColorChanger> background; // takes the palette's nebula colours

  // The universe the player is in: the prestige level, which counts from 1
  // (a save holding less still shows universe 1).
  [[nodiscard]] static int UniverseNumber(int prestigeLevel);
  // The palette of a prestige level among `count` (count > 0): universe 1 has
  // the first, and the list starts again after the last.
  [[nodiscard]] static size_t PaletteIndex(int prestigeLevel, size_t count);

  void OnFirstFrame() override;

 private:
  void Paint(const UniversePalette& p);
};

}  // namespace eh
