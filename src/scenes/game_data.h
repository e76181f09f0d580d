#pragma once
// The scene data as the builders use it: one struct per data file under
// assets/ (economy.json → EconomyData, ...), filled and checked by the reader
// (scenes/data_reader.h). A GameData that the reader returned satisfies every
// rule of the check: names resolve, per-stage tables have one entry per stage,
// counts stay under their ceilings, prices and rewards fit in 32 bits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bigbang/universe_look.h"
#include "platform/math.h"
#include "platform/render.h"

namespace eh {

// The templates the scenes make besides the obstacles and bosses; no obstacle
// or boss may take these names.
inline constexpr const char* kHitEffectTemplate = "hit_effect";
inline constexpr const char* kAlienTemplate = "alien_ship";
inline constexpr const char* kCoinTemplate = "ui_coin";

// One mesh of a world object; positions, scales and rotations are local.
struct PartData {
  std::string shape;  // the shape's name as written ("Sphere", ...)
  MeshShape meshShape = MeshShape::Sphere;
  std::optional<std::string> mesh;  // the named mesh of a Custom shape
  std::string material;
  std::optional<Vec3> position, scale;
  std::optional<Vec3> rotation;        // Euler angles, degrees
  std::optional<float> rotationAngle;  // a breaking piece's spin, degrees
};

// ---- economy.json ---------------------------------------------------------------
struct UpgradeData {
  std::string name;
  int basePrice = 0;
  int maxLevel = 0;
  std::string description;  // a few words on what a level gives, under the name
};
struct EconomyData {
  float priceIncreaseFactor = 0.f;
  std::vector<UpgradeData> upgrades;  // size, damage, cash: exactly three
  float defaultMaxOfflineReward = 0.f;
  int64_t alienBounty = 0;
};

// ---- stages.json ----------------------------------------------------------------
struct StageData {
  int stageLevel = 0;
  std::optional<std::string> boss;  // none for the first (and a last) stage
};
struct SpawnableData {
  std::string templateName;
  int minSizeLevelToSpawn = 0;
};
struct StagesData {
  std::vector<StageData> stages;
  float spawnFrequency = 0.f;
  int maxConcurrentObjects = 0;
  float timeBetweenPopCulturePrefabs = 0.f;
  std::vector<SpawnableData> spawnables;
  std::vector<std::string> popCulture;
  std::vector<Vec3> spawnPoints;
  Vec3 bossSpawnPoint{0.f}, bossMoveToPoint{0.f};
  // One entry per stage each.
  std::vector<float> sizeScaleByStage;
  std::vector<double> valueScaleByStage;
  std::vector<float> rewardTextScaleByStage;
  std::vector<std::string> stageIcons;
};

// ---- spacemap.json --------------------------------------------------------------
struct PoolData {
  std::string tag;
  std::string templateName;
  int size = 0;
};
struct SpaceMapData {
  std::vector<PoolData> pools;
  std::vector<Vec3> planetSlots, meteorSlots;
  int planetsQtd = 0, meteorsQtd = 0;
  float spawnTimer = 0.f;
};

// ---- materials.json -------------------------------------------------------------
struct MaterialData {
  std::string name;
  std::string shader;  // lit, unlit, blackhole, ring or additive
  Color color{1.f};
  std::optional<Color> emission;
};
struct MaterialsData {
  std::vector<MaterialData> materials;
};

// ---- obstacles.json -------------------------------------------------------------
struct ObstacleData {
  std::string name;
  float size = 0.f;
  int value = 0;
  bool breakable = false;
  float rotationSpeed = 0.f;
  bool trail = false;
  Color explosionColor{1.f};
  std::vector<PartData> parts;
};
struct HitEffectData {
  Color color{1.f};
  int count = 0;
  float speed = 0.f, size = 0.f, lifetime = 0.f, scale = 0.f;
};
struct ObstaclesData {
  std::vector<ObstacleData> obstacles;
  HitEffectData hitEffect;
  std::string trailMaterial;
  float pieceMaxDelay = 0.f;
};

// ---- bosses.json ----------------------------------------------------------------
struct BossLookData {
  int damageToActivate = 0;
  std::vector<PartData> parts;
};
struct BossData {
  std::string name, title;
  int health = 0;
  float size = 0.f;
  bool useEmission = false;
  float delayBetweenDamage = 0.f, distanceBetweenEachDamage = 0.f, timeToDestruction = 0.f;
  std::vector<BossLookData> looks;  // rising damage, the first at 0
  std::vector<PartData> brokenPieces;
  float pieceSpeed = 0.f, pieceRotationSpeed = 0.f, pieceMaxDelay = 0.f;
};
struct BossesData {
  std::vector<BossData> bosses;
};

// ---- alien.json -----------------------------------------------------------------
struct AlienData {
  std::vector<float> movementSpeedByStage, sizeByStage;
  std::vector<Vec3> positionsByStage;
  double minDelay = 0.0, maxDelay = 0.0;  // seconds between ships
  Vec3 alertOffset{0.f};
  Color alertColor{1.f};
  std::vector<PartData> parts;
};

// ---- blackhole.json -------------------------------------------------------------
struct HelperData {
  float radius = 0.f, speed = 0.f, size = 0.f;
  std::string material;
};
struct CameraData {
  float orthographicSize = 0.f, zBossFightPosition = 0.f, shakeAmount = 0.f;
  Color backgroundColor{0.f};
};
struct BlackHoleData {
  float scaleModifier = 0.f, timeToLerp = 0.f;
  double defaultSpellRadius = 0.0, maxSpellRadius = 0.0;
  int touchCounter2 = 0;
  float areaOfInfluenceRadius = 0.f, centerRadius = 0.f, bodySize = 0.f;
  std::vector<Color> firstColor, secondColor;  // by upgrade level
  std::vector<float> ringSpeeds;
  std::vector<HelperData> helpers;
  std::vector<Color> backgroundColors;
  float timeBetweenColors = 0.f;
  Vec3 planeScale{1.f};
  float planeHeight = 0.f, trailWidth = 0.f, trailSpeed = 0.f;
  CameraData camera;
  // The skies of universes 2, 3, ... (universe 1 is the background's own
  // material and colours); the list starts again after its last.
  std::vector<UniversePalette> universes;
};

// ---- hud.json -------------------------------------------------------------------
struct Palette {
  Color panel, panelLight, accent, gold, text, textDim, buy, danger, dim, bar, barFill;
};
struct FontSizes {
  float small = 0.f, normal = 0.f, large = 0.f, title = 0.f;  // canvas units
};
struct HudTexts {
  std::string offline;  // holds <REWARD>: the amount, shown large
  std::string offlineMessage, offlineTitle, offlineClose, bossBlock, stageBar, panelTitle, optionsTitle, quality, haptics,
      sound, close, open, options, reload, turnPhone, bossDefeated, universe;
};
struct HudData {
  Palette palette;
  FontSizes fontSizes;
  HudTexts texts;
  std::vector<std::string> upgradeIcons;  // one per upgrade
  float panelHeight = 0.f, rowHeight = 0.f, bottomBarHeight = 0.f, topBarHeight = 0.f;
  float bonusShowSeconds = 0.f, scaleJumpModifier = 0.f, normalizationSpeed = 0.f;
};

// Everything read from the data files.
struct GameData {
  EconomyData economy;
  StagesData stages;
  SpaceMapData spaceMap;
  MaterialsData materials;
  ObstaclesData obstacles;
  BossesData bosses;
  AlienData alien;
  BlackHoleData blackHole;
  HudData hud;
};

}  // namespace eh
