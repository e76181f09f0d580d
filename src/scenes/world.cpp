// The world of "Main" around the black hole: the game state, the camera, the
// background, the places that grow with the black hole, the stage machinery
// (pools, stage spawner, space map, alien ships) and the finger trail.
#include <string>
#include <vector>

#include "bigbang/universe_look.h"
#include "blackhole/background_color_changer.h"
#include "blackhole/camera_shake.h"
#include "blackhole/cursor_trail.h"
#include "blackhole/game_camera.h"
#include "obstacles/object_pooler.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/world_parts.h"
#include "services/analytics_runner.h"
#include "services/app_notification_manager.h"
#include "stages/alien_ship_spawner.h"
#include "stages/object_spawn_manager.h"
#include "stages/space_map_controller.h"
#include "state/data_controller.h"
#include "state/game_controller.h"
#include "state/offline_money_reward.h"

namespace eh::scenes {
namespace {

// The position is local, so a point made under the black hole moves and scales with it.
Object* Point(Scene& scene, Transform* parent, const std::string& name, const Vec3& pos) {
  Object* o = scene.CreateObject(name, parent);
  o->transform().localPosition = pos;
  return o;
}

// Numbered points "<prefix>0", "<prefix>1", ... under a new object `name`.
Object* PointList(Scene& scene, Transform* parent, const std::string& name, const std::string& prefix,
                  const std::vector<Vec3>& points, std::vector<Ref<Object>>* out = nullptr) {
  // The parent object is made even for an empty list, so callers can take its transform without a
  // check. Points are appended to `out` in list order without clearing it, so entry 2 is
  // "<prefix>2" only if `out` came in empty.
  Object* root = scene.CreateObject(name, parent);
  int k = 0;
  for (const Vec3& p : points) {
    Object* o = Point(scene, &root->transform(), prefix + std::to_string(k++), p);
    if (out) out->push_back(o);
  }
  return root;
}

}  // namespace

// Materials are shared by name: two callers asking for the same name get the same object, and a
// colour set through one shows on both. A name nobody registered gets a newly created material.
Material* FindOrMakeMaterial(Engine& engine, const std::string& name) {
  Material* m = engine.materials().Find(name);
  return m ? m : engine.materials().Create(name);
}

GameController* BuildGameState(Scene& scene, const EconomyData& economy) {
  Object* manager = scene.CreateObject("GameManager");
  manager->AddComponent<DataController>();
  auto* game = manager->AddComponent<GameController>();
  game->priceIncreaseFactor = economy.priceIncreaseFactor;
  // These two lists have three fixed entries, while the price and cap lists below get one per
  // entry of economy.upgrades. Adding an upgrade to the data lengthens only those.
  game->powerUpLevel = {0, 0, 0};
  game->powerupProgressValues = {0, 0, 0};
  // Emptied first because the loop appends; any default entries would otherwise shift the upgrades
  // to higher indices.
  game->defaultPowerUpMoneyValues.clear();
  game->maxPowerUpLevel.clear();
  for (const UpgradeData& u : economy.upgrades) {
    game->defaultPowerUpMoneyValues.push_back(u.basePrice);
    game->maxPowerUpLevel.push_back(u.maxLevel);
  }
  // Has to follow the loop: current prices start as a copy of the complete base price list.
  game->powerUpMoneyValues = game->defaultPowerUpMoneyValues;
  manager->AddComponent<OfflineMoneyReward>()->defaultMaxOfflineReward = economy.defaultMaxOfflineReward;
  manager->AddComponent<AppNotificationManager>();
  manager->AddComponent<AnalyticsRunner>();
  return game;
}

// The rig glides (GameCamera), the camera shakes inside it.
Camera* BuildCamera(Scene& scene, const CameraData& cam) {
  // Two nested objects let the glide and the shake add up, since each component sits on its own
  // transform and neither overwrites the other's position.
  Object* rig = scene.CreateObject("CameraRig");
  rig->transform().localPosition = Vec3(0.f, kCameraHeight, 0.f);
  rig->AddComponent<GameCamera>()->zBossFightPosition = cam.zBossFightPosition;
  Object* camObj = scene.CreateObject("MainCamera", &rig->transform());
  camObj->SetTag("MainCamera");
  // A quarter turn about x takes the forward axis from +z to -y, so the camera looks straight down
  // on the x-z plane.
  camObj->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
  auto* camera = camObj->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = cam.orthographicSize;
  camera->nearClipPlane = 0.3f;
  // What lies more than 5000 below the camera is cut off, so the background's planeHeight must
  // stay within that distance of kCameraHeight.
  camera->farClipPlane = 5000.f;
  camera->backgroundColor = cam.backgroundColor;
  camObj->AddComponent<CameraShake>()->shakeAmount = cam.shakeAmount;
  return camera;
}

// The plane is widened with the size level.
Transform* BuildBackground(Scene& scene, const BlackHoleData& bh) {
  Engine& engine = scene.engine();
  Object* plane = scene.CreateObject("Background");
  plane->transform().localPosition = Vec3(0.f, bh.planeHeight, 0.f);
  plane->transform().localScale = bh.planeScale;
  Material* planeMaterial = FindOrMakeMaterial(engine, "background");
  auto* planeMesh = plane->AddComponent<MeshRenderer>();
  planeMesh->shape = MeshShape::Cube;
  planeMesh->material = planeMaterial;
  // Kept without a parent, so that widening the plane does not scale the stars too.
  Object* stars = scene.CreateObject("Stars", nullptr);
  // The cube is centred on planeHeight and its top lies half its y scale higher. Two units up, the
  // stars stay in front of it only while planeScale.y is below 4.
  stars->transform().localPosition = Vec3(0.f, bh.planeHeight + 2.f, 0.f);
  auto* starFx = stars->AddComponent<ParticleSystem>();
  starFx->material = FindOrMakeMaterial(engine, "particle_stars");
  starFx->playOnAwake = true;
  starFx->main.loop = true;
  starFx->main.startLifetime = 8.f;
  starFx->main.startSpeed = 2.f;
  starFx->main.startSize = 1.5f;
  // With a lifetime of 8 seconds, 8 particles per second settle at about 64 stars alive at once.
  starFx->emissionRate = 8.f;
  starFx->shapeRadius = 300.f;
  auto* bg = plane->AddComponent<BackgroundColorChanger>();
  bg->colorList = bh.backgroundColors;
  bg->timeBetweenColors = bh.timeBetweenColors;
  bg->meshRenderer = planeMesh;
  bg->particleSystem = starFx;
  // BuildUniverse reaches the colour changer and the sky material through this transform, so both
  // components must stay on the plane's object.
  return &plane->transform();
}

// Expects the transform returned by BuildBackground. The sky is the material that the plane draws
// with, not a copy, so repainting it shows on the background.
UniverseLook* BuildUniverse(Scene& scene, const GameData& data, Transform* plane, Text* number) {
  auto* look = scene.CreateObject("Universe")->AddComponent<UniverseLook>();
  look->label = number;
  look->background = plane->object().GetComponent<BackgroundColorChanger>();
  if (auto* mr = plane->object().GetComponent<MeshRenderer>()) look->sky = mr->material;
  // Materials outlive the scene: universe 1 is painted from the data, not from
  // what the last universe left on the material.
  UniversePalette first;
  first.nebula = data.blackHole.backgroundColors;
  // The first sky colour is looked up by the material's name. If no entry matches, or the plane
  // has no renderer, the palette keeps its default sky.
  for (const MaterialData& m : data.materials.materials) {
    if (look->sky && m.name == look->sky->name) first.sky = m.color;
  }
  // Universe 1 must go in first: it takes index 0, and the data's universes follow, so
  // universes[0] ends up as palettes[1].
  look->palettes.push_back(first);
  for (const UniversePalette& u : data.blackHole.universes) look->palettes.push_back(u);
  return look;
}

// Everything here hangs from the hole, so the whole field grows with it. Spawn points are handed
// on as a list of objects, the slots only as the parent transform that holds them.
FieldPoints BuildFieldPoints(Scene& scene, Transform* hole, const StagesData& st, const SpaceMapData& map) {
  FieldPoints points;
  PointList(scene, hole, "SpawnPoints", "spawn.", st.spawnPoints, &points.spawnPoints);
  points.planetSlots = &PointList(scene, hole, "PlanetSlots", "slot.", map.planetSlots)->transform();
  points.meteorSlots = &PointList(scene, hole, "MeteorSlots", "slot.", map.meteorSlots)->transform();
  points.bossSpawn = &Point(scene, hole, "BossSpawnPoint", st.bossSpawnPoint)->transform();
  points.bossMoveTo = &Point(scene, hole, "BossMoveToPoint", st.bossMoveToPoint)->transform();
  return points;
}

// Prefabs are looked up by name while the scene is built, so RegisterTemplates has to run before
// this. The same holds for the stage and alien spawners.
ObjectPooler* BuildPools(Scene& scene, const SpaceMapData& map) {
  auto* pools = scene.CreateObject("ObjectPooler")->AddComponent<ObjectPooler>();
  for (const PoolData& p : map.pools) {
    Pool pool;
    pool.tag = p.tag;
    pool.prefab = scene.engine().FindTemplate(p.templateName);
    pool.size = p.size;
    pools->pools.push_back(pool);
  }
  return pools;
}

// Turns the template names of the data into prefabs and keeps the data's order in each list. The
// points must come from BuildFieldPoints of the same scene.
ObjectSpawnManager* BuildStageSpawner(Scene& scene, const StagesData& st, const FieldPoints& points) {
  Engine& engine = scene.engine();
  auto* spawn = scene.CreateObject("ObjectSpawnManager")->AddComponent<ObjectSpawnManager>();
  spawn->spawnFrequency = st.spawnFrequency;
  spawn->maxConcurrentObjects = st.maxConcurrentObjects;
  spawn->timeBetweenPopCulturePrefabs = st.timeBetweenPopCulturePrefabs;
  for (const SpawnableData& s : st.spawnables) {
    ObjectSpawnManager::Spawnable entry;
    entry.prefab = engine.FindTemplate(s.templateName);
    entry.minSizeLevelToSpawn = s.minSizeLevelToSpawn;
    spawn->spawnableList.push_back(entry);
  }
  for (const std::string& name : st.popCulture) spawn->popCulturePrefabs.push_back(engine.FindTemplate(name));
  spawn->spawnablePositionsList = points.spawnPoints;
  for (const StageData& s : st.stages) {
    ObjectSpawnManager::Stage entry;
    entry.stageLevel = s.stageLevel;
    // A stage without a boss in the data keeps its entry, with a null prefab, so the stages still
    // line up with the data.
    entry.boss = s.boss ? engine.FindTemplate(*s.boss) : nullptr;
    spawn->stages.push_back(entry);
  }
  spawn->bossSpawnPoint = points.bossSpawn;
  spawn->bossMoveToPoint = points.bossMoveTo;
  return spawn;
}

// The controller receives the two slot parents rather than lists, so the slots are found as their
// children.
SpaceMapController* BuildSpaceMap(Scene& scene, const SpaceMapData& map, const FieldPoints& points) {
  auto* mapCtl = scene.CreateObject("SpaceMap")->AddComponent<SpaceMapController>();
  mapCtl->planetPositions_Parent = points.planetSlots;
  mapCtl->meteorPositions_Parent = points.meteorSlots;
  mapCtl->planetsQtd = map.planetsQtd;
  mapCtl->meteorsQtd = map.meteorsQtd;
  mapCtl->spawnTimer = map.spawnTimer;
  return mapCtl;
}

AlienShipSpawner* BuildAlienSpawner(Scene& scene, const AlienData& alien) {
  Object* alienRoot = scene.CreateObject("AlienShipSpawner");
  // Starts at the first stage's place, so positionsByStage must hold at least one entry. The spawn
  // point and the alert are children and move along with this object.
  alienRoot->transform().localPosition = alien.positionsByStage[0];
  auto* aliens = alienRoot->AddComponent<AlienShipSpawner>();
  aliens->alienShipPrefab = scene.engine().FindTemplate(kAlienTemplate);
  aliens->minDelay = static_cast<float>(alien.minDelay);
  aliens->maxDelay = static_cast<float>(alien.maxDelay);
  aliens->positionsByStage = alien.positionsByStage;
  // Given no offset of its own, so it coincides with the spawner.
  aliens->alienShipSpawnpoint = &scene.CreateObject("AlienSpawnPoint", &alienRoot->transform())->transform();
  // The warning: a world-space "!" over the field's edge, shown and fading as the ship comes.
  Object* alert = scene.CreateObject("AlienAlert", &alienRoot->transform());
  alert->transform().localPosition = alien.alertOffset;
  // The same quarter turn as the camera's, so the text lies flat and faces it.
  alert->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
  // One above the 5 of the floating reward texts, so the warning sorts over them. Without a rect
  // the canvas is a world-space one.
  alert->AddComponent<Canvas>()->sortingOrder = 6;
  auto* alertGroup = alert->AddComponent<CanvasGroup>();
  // Hidden at rest. The "Run" clip below jumps to alpha 1 and falls to 0 over 2 seconds, so the
  // alert ends as invisible as it began and can be triggered again.
  alertGroup->alpha = 0.f;
  // Even at alpha 0 the group would otherwise be able to take taps meant for the field.
  alertGroup->blocksRaycasts = false;
  auto* alertText = alert->AddComponent<Text>();
  alertText->text = std::string("!");  // (a whole string: GCC 12 misreads the short literal copy)
  alertText->fontSize = 40.f;
  alertText->bold = true;
  alertText->color = alien.alertColor;
  auto* alertAnim = alert->AddComponent<Animator>();
  AnimationClip run;
  run.trigger = "Run";
  run.kind = AnimationClip::Kind::Fade;
  run.fromAlpha = 1.f;
  run.toAlpha = 0.f;
  run.duration = 2.f;
  alertAnim->clips.push_back(run);
  aliens->alienShipAlertAnimator = alertAnim;
  return aliens;
}

// Needs the camera from BuildCamera, which therefore has to be built first.
CursorTrail* BuildFingerTrail(Scene& scene, const BlackHoleData& bh, Camera* camera) {
  Object* trailObj = scene.CreateObject("FingerTrail");
  // One unit below the camera's resting height: beyond its near plane at 0.3, yet in front of
  // whatever lies lower in the field.
  trailObj->transform().localPosition = Vec3(0.f, kCameraHeight - 1.f, 0.f);
  auto* trail = trailObj->AddComponent<TrailRenderer>();
  trail->material = FindOrMakeMaterial(scene.engine(), "trail_finger");
  trail->time = 0.3f;
  trail->startWidth = bh.trailWidth;
  trail->endWidth = 0.f;
  // Starts switched off, so no streak is drawn before the trail is put to use; CursorTrail holds
  // the reference to it.
  trail->emitting = false;
  auto* cursor = trailObj->AddComponent<CursorTrail>();
  cursor->trail = trail;
  cursor->Cam = camera;
  cursor->speed = bh.trailSpeed;
  return cursor;
}

}  // namespace eh::scenes
