// Shared between the scene builders: the object templates, materials and
// interface pieces built from the checked scene data.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/game_data.h"

namespace eh {
class RewardTextLayout;
}  // namespace eh

namespace eh::scenes {

// Registers the materials (and their low-quality twins) and every object template.
void RegisterMaterials(Engine& engine, const MaterialsData& data);
void RegisterTemplates(Engine& engine, const GameData& data);
// Low-quality twin of a material: the same colours drawn unlit.
std::string LowMaterialName(const std::string& name);

// Builds a world object from one part description under `parent`.
Object* AddPart(Scene& scene, Transform* parent, const PartData& part, bool qualitySwitch,
                const std::string& name = {});

// Interface: the heads-up display, the screens and the overlays of "Main"
// (its pieces are in scenes/hud_parts.h). Returns the pieces that the world's
// components refer to.
struct HudRefs {
  Object* moneyText = nullptr;  // holds the Text that shows the money
  Object* uiController = nullptr;
  Object* tutorial = nullptr;
  Object* bigBang = nullptr;
  Text* universeNumber = nullptr;
  RewardTextLayout* rewards = nullptr;
};
HudRefs BuildHud(Scene& scene, const GameData& data);
// The cover of "BigBangReload".
void BuildReloadCover(Scene& scene, const HudData& hud);

}  // namespace eh::scenes
