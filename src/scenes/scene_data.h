// Shared between the scene builders: names of the fixed templates and small
// helpers that turn checked data into engine values.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/render.h"

namespace eh {

inline constexpr const char* kHitEffectTemplate = "hit_effect";
inline constexpr const char* kAlienTemplate = "alien_ship";
inline constexpr const char* kCoinTemplate = "ui_coin";

// "Sphere" → MeshShape::Sphere; false for an unknown name (out untouched).
bool ParseShape(const std::string& name, MeshShape* out);

inline Vec3 ToVec3(const nlohmann::json& v) { return Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()); }
inline Color ToColor(const nlohmann::json& v) {
  return Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.f);
}

namespace scenes {

struct Palette {
  Color panel, panelLight, accent, gold, text, textDim, buy, danger, dim, bar, barFill;
};

// Registers the materials (and their low-quality twins) and every object template.
void RegisterMaterials(Engine& engine, const nlohmann::json& doc);
void RegisterTemplates(Engine& engine, const nlohmann::json& doc);
// Low-quality twin of a material: the same colours drawn unlit.
std::string LowMaterialName(const std::string& name);

// Builds a world object from one part description under `parent`.
Object* AddPart(Scene& scene, Transform* parent, const nlohmann::json& part, bool qualitySwitch,
                const std::string& name = {});

// Interface: the heads-up display, the screens and the overlays of "Main".
// Returns the pieces that the world's components refer to.
struct HudRefs {
  Object* moneyText = nullptr;  // holds the Text that shows the money
  Object* uiController = nullptr;
  Object* tutorial = nullptr;
  Object* bigBang = nullptr;
};
HudRefs BuildHud(Scene& scene, const nlohmann::json& doc);
// The cover of "BigBangReload".
void BuildReloadCover(Scene& scene, const nlohmann::json& doc);

Palette ReadPalette(const nlohmann::json& doc);

}  // namespace scenes
}  // namespace eh
