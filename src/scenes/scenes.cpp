// The three scenes: "First" (the save check), "Main" (the whole game) and
// "BigBangReload" (the cover between a Big Bang and the fresh "Main").
#include "scenes/scenes.h"

#include <memory>
#include <string>

#include "bigbang/big_bang_controller.h"
#include "bigbang/big_bang_reloader.h"
#include "blackhole/background_color_changer.h"
#include "blackhole/camera_shake.h"
#include "blackhole/cursor_trail.h"
#include "blackhole/game_camera.h"
#include "blackhole/helper_controller.h"
#include "blackhole/hurricane.h"
#include "blackhole/player_controller.h"
#include "blackhole/tornado_visual_controller.h"
#include "obstacles/material_optimizer.h"
#include "obstacles/object_pooler.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/scene_data.h"
#include "scenes/scene_relays.h"
#include "services/analytics_runner.h"
#include "services/app_notification_manager.h"
#include "stages/alien_ship_spawner.h"
#include "stages/object_spawn_manager.h"
#include "stages/space_map_controller.h"
#include "state/data_controller.h"
#include "state/game_controller.h"
#include "state/offline_money_reward.h"
#include "state/offline_reward_screen.h"
#include "state/save_verifier.h"
#include "ui/options.h"
#include "ui/progress_bar_to_next_stage.h"
#include "ui/tutorial_controller.h"
#include "ui/ui_controller.h"

namespace eh {

using nlohmann::json;

namespace {

inline constexpr float kCameraHeight = 1500.f;

std::vector<Color> Colors(const json& list) {
  std::vector<Color> out;
  for (const auto& c : list) out.push_back(ToColor(c));
  return out;
}

Object* Point(Scene& scene, Transform* parent, const std::string& name, const json& pos) {
  Object* o = scene.CreateObject(name, parent);
  o->transform().localPosition = ToVec3(pos);
  return o;
}

MeshRenderer* Mesh(Object* o, MeshShape shape, Material* material) {
  auto* mr = o->AddComponent<MeshRenderer>();
  mr->shape = shape;
  mr->material = material;
  return mr;
}

AnimationClip PopClip(const char* trigger, float peak, float duration) {
  AnimationClip c;
  c.trigger = trigger;
  c.kind = AnimationClip::Kind::ScalePop;
  c.peak = peak;
  c.duration = duration;
  return c;
}

ParticleSystem* Burst(Object* o, Material* m, int count, float speed, float size, float lifetime) {
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->material = m;
  ps->burstCount = count;
  ps->emissionRate = 0.f;
  ps->main.duration = 0.1f;
  ps->main.startSpeed = speed;
  ps->main.startSize = size;
  ps->main.startLifetime = lifetime;
  return ps;
}

void BuildMain(Scene& scene, const json& doc) {
  Engine& engine = scene.engine();
  MaterialLibrary& mats = engine.materials();
  auto mat = [&](const char* name) {
    Material* m = mats.Find(name);
    return m ? m : mats.Create(name);
  };
  const json& economy = doc["economy"];
  const json& bh = doc["blackhole"];
  const json& st = doc["stages"];
  const json& map = doc["spacemap"];
  const json& alienData = doc["alien"];

  // ---- Game state ----------------------------------------------------------------
  Object* manager = scene.CreateObject("GameManager");
  manager->AddComponent<DataController>();
  auto* game = manager->AddComponent<GameController>();
  game->priceIncreaseFactor = economy["priceIncreaseFactor"].get<float>();
  game->powerUpLevel = {0, 0, 0};
  game->powerupProgressValues = {0, 0, 0};
  game->defaultPowerUpMoneyValues.clear();
  game->maxPowerUpLevel.clear();
  for (const auto& u : economy["upgrades"]) {
    game->defaultPowerUpMoneyValues.push_back(u["basePrice"].get<int>());
    game->maxPowerUpLevel.push_back(u["maxLevel"].get<int>());
  }
  game->powerUpMoneyValues = game->defaultPowerUpMoneyValues;
  manager->AddComponent<OfflineMoneyReward>()->defaultMaxOfflineReward =
      economy["defaultMaxOfflineReward"].get<float>();
  manager->AddComponent<AppNotificationManager>();
  manager->AddComponent<AnalyticsRunner>();

  // ---- Camera: the rig glides (GameCamera), the camera shakes inside it ---------
  const json& cam = bh["camera"];
  Object* rig = scene.CreateObject("CameraRig");
  rig->transform().localPosition = Vec3(0.f, kCameraHeight, 0.f);
  rig->AddComponent<GameCamera>()->zBossFightPosition = cam["zBossFightPosition"].get<float>();
  Object* camObj = scene.CreateObject("MainCamera", &rig->transform());
  camObj->tag = "MainCamera";
  camObj->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
  auto* camera = camObj->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = cam["orthographicSize"].get<float>();
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 5000.f;
  camera->backgroundColor = ToColor(cam["backgroundColor"]);
  camObj->AddComponent<CameraShake>()->shakeAmount = cam["shakeAmount"].get<float>();

  // ---- Background plane, widened with the size level ------------------------------
  Object* plane = scene.CreateObject("Background");
  plane->transform().localPosition = Vec3(0.f, bh["planeHeight"].get<float>(), 0.f);
  plane->transform().localScale = ToVec3(bh["planeScale"]);
  auto* planeMesh = Mesh(plane, MeshShape::Cube, mat("background"));
  Object* stars = scene.CreateObject("Stars", nullptr);
  stars->transform().localPosition = Vec3(0.f, bh["planeHeight"].get<float>() + 2.f, 0.f);
  auto* starFx = stars->AddComponent<ParticleSystem>();
  starFx->material = mat("particle_stars");
  starFx->playOnAwake = true;
  starFx->main.loop = true;
  starFx->main.startLifetime = 8.f;
  starFx->main.startSpeed = 2.f;
  starFx->main.startSize = 1.5f;
  starFx->emissionRate = 8.f;
  starFx->shapeRadius = 300.f;
  auto* bg = plane->AddComponent<BackgroundColorChanger>();
  bg->colorList = Colors(bh["backgroundColors"]);
  bg->timeBetweenColors = bh["timeBetweenColors"].get<float>();
  bg->meshRenderer = planeMesh;
  bg->particleSystem = starFx;

  // ---- The black hole ---------------------------------------------------------------
  Object* hole = scene.CreateObject("BlackHole");
  hole->tag = "Player";
  auto* player = hole->AddComponent<PlayerController>();
  auto* visuals = hole->AddComponent<TornadoVisualController>();
  auto* area = hole->AddComponent<SphereCollider>();
  area->isTrigger = true;  // must not stop the touch's sphere cast
  area->radius = bh["areaOfInfluenceRadius"].get<float>();
  hole->AddComponent<Rigidbody>()->isKinematic = true;
  player->scaleModifier = bh["scaleModifier"].get<float>();
  player->timeToLerp = bh["timeToLerp"].get<float>();
  player->maxSpellRadius = bh["maxSpellRadius"].get<float>();
  player->defaultSpellRadius = bh["defaultSpellRadius"].get<float>();
  player->touchCounter2 = bh["touchCounter2"].get<int>();
  player->visualController = visuals;
  player->planeBg = &plane->transform();
  game->playerController = player;

  const float body = bh["bodySize"].get<float>();
  Object* visual = scene.CreateObject("Visual", &hole->transform());
  auto* pop = visual->AddComponent<Animator>();
  pop->clips.push_back(PopClip("Pop", 1.15f, 0.25f));
  player->playerUpgradeAnimator = pop;
  Object* bossShrink = scene.CreateObject("BossShrink", &visual->transform());
  player->blackHoleBossAnimator = &bossShrink->transform();
  Object* bang = scene.CreateObject("BigBangVisual", &bossShrink->transform());
  player->blackHoleBigBangAnimator = &bang->transform();
  Object* glow = scene.CreateObject("Glow", &bang->transform());
  glow->transform().localScale = Vec3(body * 1.7f, 1.f, body * 1.7f);
  Mesh(glow, MeshShape::Disc, mat("bh_glow"));
  Object* core = scene.CreateObject("Core", &bang->transform());
  core->transform().localScale = Vec3(body, body * 0.2f, body);
  Mesh(core, MeshShape::Sphere, mat("bh_core"));
  visuals->firstMaterialShader = mat("bh_core");
  visuals->secondMaterialShader = mat("bh_glow");
  visuals->firstColor = Colors(bh["firstColor"]);
  visuals->secondColor = Colors(bh["secondColor"]);
  visuals->mouseTrailMaterial = mat("trail_finger");
  const json& ringSpeeds = bh["ringSpeeds"];
  for (size_t i = 0; i < ringSpeeds.size(); ++i) {
    const std::string name = "bh_ring_" + std::to_string(i % 2);
    Object* ring = scene.CreateObject("Ring" + std::to_string(i), &bang->transform());
    const float s = body * (1.3f + 0.35f * static_cast<float>(i));
    ring->transform().localScale = Vec3(s, s * 0.06f, s);
    ring->transform().localRotation = AngleAxis(i % 2 ? -12.f : 12.f, Vec3(1.f, 0.f, 0.f));
    Mesh(ring, i % 2 ? MeshShape::Ring : MeshShape::Torus, mat(name.c_str()));
    auto* spin = ring->AddComponent<Hurricane>();
    spin->targetPosition = &hole->transform();
    spin->helperSpeed = ringSpeeds[i].get<float>();
    if (i < 2) visuals->ringMaterials.push_back(mat(name.c_str()));
  }

  Object* areaVisual = scene.CreateObject("AreaOfInfluence", &hole->transform());
  const float areaD = 2.f * area->radius;
  areaVisual->transform().localScale = Vec3(areaD, 1.f, areaD);
  Mesh(areaVisual, MeshShape::Ring, mat("bh_area"));
  player->tornadoAreaOfInfluenceViusal = areaVisual;

  Object* center = scene.CreateObject("Center", &hole->transform());
  center->tag = "BlackHoleCenter";
  auto* centerCollider = center->AddComponent<SphereCollider>();
  centerCollider->isTrigger = true;
  centerCollider->radius = bh["centerRadius"].get<float>();
  player->tornadoCenter = &center->transform();

  // The spell swallows what it touches, as the centre does.
  Object* spell = scene.CreateObject("Spell", &hole->transform());
  spell->tag = "BlackHoleCenter";
  auto* spellCollider = spell->AddComponent<CapsuleCollider>();
  spellCollider->isTrigger = true;
  spellCollider->radius = player->defaultSpellRadius;
  spellCollider->height = 2.f;
  spellCollider->direction = 1;
  spellCollider->SetEnabled(false);
  player->spellCollider = spellCollider;
  Object* spellVisual = scene.CreateObject("SpellVisual", &spell->transform());
  const float sd = 2.f * player->defaultSpellRadius;
  spellVisual->transform().localScale = Vec3(sd, 0.5f * player->defaultSpellRadius, sd);
  Mesh(spellVisual, MeshShape::Disc, mat("bh_spell"));
  player->spellVisual = &spellVisual->transform();

  // The upgrade flash: the animation's end event plays the coloured burst.
  Object* flash = scene.CreateObject("UpgradeFlash", &hole->transform());
  flash->transform().localPosition = Vec3(0.f, 5.f, 0.f);
  auto* flashAnim = flash->AddComponent<Animator>();
  AnimationClip flashClip;
  flashClip.trigger = "VisualUpgradeTrigger";
  flashClip.kind = AnimationClip::Kind::None;
  flashClip.duration = 0.01f;
  flashClip.endEvent = "VisualUpgradeFunction";
  flashAnim->clips.push_back(flashClip);
  player->visualUpgradeTornadoAnim = flashAnim;
  visuals->visualUpgradeParticle = Burst(flash, mat("bh_flash"), 36, body * 3.f, body * 0.2f, 0.6f);
  Object* splash = scene.CreateObject("Splash", &flash->transform());
  visuals->visualSplashDelayParticle = Burst(splash, mat("bh_flash"), 18, body * 1.5f, body * 0.35f, 1.f);
  flash->AddComponent<UpgradeFlashRelay>()->visualController = visuals;

  Object* helpers = scene.CreateObject("Helpers", &hole->transform());
  int h = 0;
  for (const auto& def : bh["helpers"]) {
    Object* moon = scene.CreateObject("Helper" + std::to_string(h++), &helpers->transform());
    moon->transform().localPosition = Vec3(def["radius"].get<float>(), 2.f, 0.f);
    moon->transform().localScale = Vec3(def["size"].get<float>());
    Mesh(moon, MeshShape::Sphere, mat(def["material"].get<std::string>().c_str()));
    auto* orbit = moon->AddComponent<HelperController>();
    orbit->helperSpeed = def["speed"].get<float>();
    orbit->rotateControl = Vec3(0.f, 1.f, 0.f);
  }

  // Places that grow with the black hole: spawn points, map slots, boss points.
  Object* spawnRoot = scene.CreateObject("SpawnPoints", &hole->transform());
  std::vector<Ref<Object>> spawnPoints;
  int k = 0;
  for (const auto& p : st["spawnPoints"]) {
    spawnPoints.push_back(Point(scene, &spawnRoot->transform(), "spawn." + std::to_string(k++), p));
  }
  Object* planetSlots = scene.CreateObject("PlanetSlots", &hole->transform());
  k = 0;
  for (const auto& p : map["planetSlots"]) Point(scene, &planetSlots->transform(), "slot." + std::to_string(k++), p);
  Object* meteorSlots = scene.CreateObject("MeteorSlots", &hole->transform());
  k = 0;
  for (const auto& p : map["meteorSlots"]) Point(scene, &meteorSlots->transform(), "slot." + std::to_string(k++), p);
  Object* bossSpawn = Point(scene, &hole->transform(), "BossSpawnPoint", st["bossSpawnPoint"]);
  Object* bossMoveTo = Point(scene, &hole->transform(), "BossMoveToPoint", st["bossMoveToPoint"]);

  // ---- Stages, pools, the space map and alien ships ------------------------------------
  Object* pooler = scene.CreateObject("ObjectPooler");
  auto* pools = pooler->AddComponent<ObjectPooler>();
  for (const auto& p : map["pools"]) {
    Pool pool;
    pool.tag = p["tag"].get<std::string>();
    pool.prefab = engine.FindTemplate(p["template"].get<std::string>());
    pool.size = p["size"].get<int>();
    pools->pools.push_back(pool);
  }

  Object* spawner = scene.CreateObject("ObjectSpawnManager");
  auto* spawn = spawner->AddComponent<ObjectSpawnManager>();
  spawn->spawnFrequency = st["spawnFrequency"].get<float>();
  spawn->maxConcurrentObjects = st["maxConcurrentObjects"].get<int>();
  spawn->timeBetweenPopCulturePrefabs = st["timeBetweenPopCulturePrefabs"].get<float>();
  for (const auto& s : st["spawnables"]) {
    ObjectSpawnManager::Spawnable entry;
    entry.prefab = engine.FindTemplate(s["template"].get<std::string>());
    entry.minSizeLevelToSpawn = s["minSizeLevelToSpawn"].get<int>();
    spawn->spawnableList.push_back(entry);
  }
  for (const auto& name : st["popCulture"]) spawn->popCulturePrefabs.push_back(engine.FindTemplate(name.get<std::string>()));
  spawn->spawnablePositionsList = spawnPoints;
  for (const auto& s : st["stages"]) {
    ObjectSpawnManager::Stage entry;
    entry.stageLevel = s["stageLevel"].get<int>();
    entry.boss = s["boss"].is_null() ? nullptr : engine.FindTemplate(s["boss"].get<std::string>());
    spawn->stages.push_back(entry);
  }
  spawn->bossSpawnPoint = &bossSpawn->transform();
  spawn->bossMoveToPoint = &bossMoveTo->transform();

  Object* spaceMap = scene.CreateObject("SpaceMap");
  auto* mapCtl = spaceMap->AddComponent<SpaceMapController>();
  mapCtl->planetPositions_Parent = &planetSlots->transform();
  mapCtl->meteorPositions_Parent = &meteorSlots->transform();
  mapCtl->planetsQtd = map["planetsQtd"].get<int>();
  mapCtl->meteorsQtd = map["meteorsQtd"].get<int>();
  mapCtl->spawnTimer = map["spawnTimer"].get<float>();

  Object* alienRoot = scene.CreateObject("AlienShipSpawner");
  alienRoot->transform().localPosition = ToVec3(alienData["positionsByStage"][0]);
  auto* aliens = alienRoot->AddComponent<AlienShipSpawner>();
  aliens->alienShipPrefab = engine.FindTemplate(kAlienTemplate);
  aliens->minDelay = alienData["minDelay"].get<float>();
  aliens->maxDelay = alienData["maxDelay"].get<float>();
  for (const auto& p : alienData["positionsByStage"]) aliens->positionsByStage.push_back(ToVec3(p));
  aliens->alienShipSpawnpoint = &scene.CreateObject("AlienSpawnPoint", &alienRoot->transform())->transform();
  // The warning: a world-space "!" over the field's edge, shown and fading as the ship comes.
  Object* alert = scene.CreateObject("AlienAlert", &alienRoot->transform());
  alert->transform().localPosition = ToVec3(alienData["alertOffset"]);
  alert->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
  alert->AddComponent<Canvas>()->sortingOrder = 6;
  auto* alertGroup = alert->AddComponent<CanvasGroup>();
  alertGroup->alpha = 0.f;
  alertGroup->blocksRaycasts = false;
  auto* alertText = alert->AddComponent<Text>();
  alertText->text = "!";
  alertText->fontSize = 40.f;
  alertText->bold = true;
  alertText->color = ToColor(alienData["alertColor"]);
  auto* alertAnim = alert->AddComponent<Animator>();
  AnimationClip run;
  run.trigger = "Run";
  run.kind = AnimationClip::Kind::Fade;
  run.fromAlpha = 1.f;
  run.toAlpha = 0.f;
  run.duration = 2.f;
  alertAnim->clips.push_back(run);
  aliens->alienShipAlertAnimator = alertAnim;

  // ---- Finger trail ----------------------------------------------------------------
  Object* trailObj = scene.CreateObject("FingerTrail");
  trailObj->transform().localPosition = Vec3(0.f, kCameraHeight - 1.f, 0.f);
  auto* trail = trailObj->AddComponent<TrailRenderer>();
  trail->material = mat("trail_finger");
  trail->time = 0.3f;
  trail->startWidth = bh["trailWidth"].get<float>();
  trail->endWidth = 0.f;
  trail->emitting = false;
  auto* cursor = trailObj->AddComponent<CursorTrail>();
  cursor->trail = trail;
  cursor->Cam = camera;
  cursor->speed = bh["trailSpeed"].get<float>();

  // ---- Interface ---------------------------------------------------------------------
  scenes::HudRefs hud = scenes::BuildHud(scene, doc);
  player->playerPointsText = hud.moneyText->GetComponent<Text>();
  game->uiController = hud.uiController->GetComponent<UIController>();
  game->tutorialController = hud.tutorial->GetComponent<TutorialController>();
}

}  // namespace

void RegisterGameScenes(Engine& engine, const GameData& data) {
  // Creation and first-frame order: the options before every material switcher;
  // the economy's restore before the black hole's, the black hole's (which
  // restores the stage) before the pools and the stage bar read the stage.
  engine.SetExecutionOrder<Options>(-100);
  engine.SetExecutionOrder<DataController>(-95);
  engine.SetExecutionOrder<GameController>(-90);
  engine.SetExecutionOrder<PlayerController>(-80);
  engine.SetExecutionOrder<ObjectSpawnManager>(-70);
  engine.SetExecutionOrder<ObjectPooler>(-60);
  engine.SetExecutionOrder<ProgressBarToNextStage>(-50);
  engine.SetExecutionOrder<SpaceMapController>(-40);

  scenes::RegisterMaterials(engine, data.json);
  scenes::RegisterTemplates(engine, data.json);
  auto doc = std::make_shared<const json>(data.json);
  engine.RegisterScene("First", [](Scene& scene) {
    scene.CreateObject("SaveVerifier")->AddComponent<SaveVerifier>();
  });
  engine.RegisterScene("Main", [doc](Scene& scene) { BuildMain(scene, *doc); });
  engine.RegisterScene("BigBangReload", [doc](Scene& scene) { scenes::BuildReloadCover(scene, *doc); });
}

}  // namespace eh
