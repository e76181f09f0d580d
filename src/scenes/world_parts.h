// The world of "Main", one subsystem per function: each builds its objects at
// the scene's root (or under the parent given) from the checked data and
// returns what the other subsystems and the interface refer to. "Main" calls
// them in the order below; a test may call only the ones it needs.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/game_data.h"

namespace eh {

class AlienShipSpawner;
class Camera;
class CursorTrail;
class GameController;
class ObjectPooler;
class ObjectSpawnManager;
class PlayerController;
class SpaceMapController;
class TornadoVisualController;
class UniverseLook;

namespace scenes {

// Height of the camera rig (and the finger trail just under it) over the field.
inline constexpr float kCameraHeight = 1500.f;

// A material of the library, made (blank) when the data has none of that name.
Material* FindOrMakeMaterial(Engine& engine, const std::string& name);

// "GameManager": the store's DataController, the economy (GameController with
// the upgrades' prices and levels), the offline reward, notifications and analytics.
GameController* BuildGameState(Scene& scene, const EconomyData& economy);

// "CameraRig" (GameCamera, glides for boss fights) holding "MainCamera"
// (orthographic, looking down, with its CameraShake).
Camera* BuildCamera(Scene& scene, const CameraData& camera);

// "Background" (the plane the black hole widens, with its colour changer) and
// "Stars"; returns the plane.
Transform* BuildBackground(Scene& scene, const BlackHoleData& blackHole);

// "Universe": the look of the universe the player is in (UniverseLook): its
// number in `number` and its sky's palette on the background `plane`'s
// material and colour changer. Universe 1 has the data's own background.
UniverseLook* BuildUniverse(Scene& scene, const GameData& data, Transform* plane, Text* number);

// "BlackHole": the PlayerController and its visuals, area of influence,
// centre and spell triggers, upgrade flash and helper moons.
struct BlackHoleRefs {
  Object* hole = nullptr;
  PlayerController* player = nullptr;
  TornadoVisualController* visuals = nullptr;
};
BlackHoleRefs BuildBlackHole(Scene& scene, const BlackHoleData& blackHole, Transform* plane);

// Places under the black hole that grow with it: the stage spawner's points,
// the map's planet and meteor slots, the boss's entry and stop points.
struct FieldPoints {
  std::vector<Ref<Object>> spawnPoints;
  Transform* planetSlots = nullptr;
  Transform* meteorSlots = nullptr;
  Transform* bossSpawn = nullptr;
  Transform* bossMoveTo = nullptr;
};
FieldPoints BuildFieldPoints(Scene& scene, Transform* hole, const StagesData& stages, const SpaceMapData& map);

// "ObjectPooler" with one pool per entry of the map's pools (templates by name).
ObjectPooler* BuildPools(Scene& scene, const SpaceMapData& map);

// "ObjectSpawnManager": the stage table, what spawns when, the bosses' points.
ObjectSpawnManager* BuildStageSpawner(Scene& scene, const StagesData& stages, const FieldPoints& points);

// "SpaceMap": keeps the planets and meteors of the slots filled.
SpaceMapController* BuildSpaceMap(Scene& scene, const SpaceMapData& map, const FieldPoints& points);

// "AlienShipSpawner" with its spawn point and the "!" warning.
AlienShipSpawner* BuildAlienSpawner(Scene& scene, const AlienData& alien);

// "FingerTrail": the trail that follows a touch, seen through `camera`.
CursorTrail* BuildFingerTrail(Scene& scene, const BlackHoleData& blackHole, Camera* camera);

}  // namespace scenes
}  // namespace eh
