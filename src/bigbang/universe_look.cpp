/*
 * Turns the saved prestige level into a universe number, once, at the first frame. The same number
 * feeds the label text and the palette choice, so the two agree.
 */
#include "bigbang/universe_look.h"

#include <string>

#include "blackhole/background_color_changer.h"
#include "state/save_keys.h"

namespace eh {

int UniverseLook::UniverseNumber(int prestigeLevel) { return prestigeLevel < 1 ? 1 : prestigeLevel; }

size_t UniverseLook::PaletteIndex(int prestigeLevel, size_t count) {
  const auto universe = static_cast<size_t>(UniverseNumber(prestigeLevel));
  // With three palettes, levels 1, 2, 3, 4 give 0, 1, 2, 0. The number is at least 1, so the
  // unsigned subtraction can't wrap; the caller rules out a count of 0.
  return (universe - 1) % count;
}

void UniverseLook::OnFirstFrame() {
  const int prestige = save_keys::PrestigeLevel().ReadInt(prefs());
  if (label) label->text = prefix + std::to_string(UniverseNumber(prestige));
  if (!palettes.empty()) Paint(palettes[PaletteIndex(prestige, palettes.size())]);
}

void UniverseLook::Paint(const UniversePalette& p) {
  if (sky) {
    sky->SetColor("_Color", p.sky);
    sky->SetColor("_BaseColor", p.sky);
    sky->SetColor("_StarColor", p.stars);
    sky->SetColor("_WispColor", p.wisp);
    // Start on the universe's own glow rather than easing in from the last one.
    if (!p.nebula.empty()) sky->SetColor("_EmissionColor", p.nebula.front());
  }
  if (background && !p.nebula.empty()) background->colorList = p.nebula;
}

}  // namespace eh
