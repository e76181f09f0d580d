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

namespace {

inline constexpr float kCameraHeight = 1500.f;

Object* Point(Scene& scene, Transform* parent, const std::string& name, const Vec3& pos) {
  Object* o = scene.CreateObject(name, parent);
  o->transform().localPosition = pos;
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

void BuildMain(Scene& scene, const GameData& data) {
  Engine& engine = scene.engine();
  MaterialLibrary& mats = engine.materials();
  auto mat = [&](const char* name) {
    Material* m = mats.Find(name);
    return m ? m : mats.Create(name);
  };
  const EconomyData& economy = data.economy;
  const BlackHoleData& bh = data.blackHole;
  const StagesData& st = data.stages;
  const SpaceMapData& map = data.spaceMap;
  const AlienData& alienData = data.alien;

  // ---- Game state ----------------------------------------------------------------
  Object* manager = scene.CreateObject("GameManager");
  manager->AddComponent<DataController>();
  auto* game = manager->AddComponent<GameController>();
  game->priceIncreaseFactor = economy.priceIncreaseFactor;
  game->powerUpLevel = {0, 0, 0};
  game->powerupProgressValues = {0, 0, 0};
  game->defaultPowerUpMoneyValues.clear();
  game->maxPowerUpLevel.clear();
  for (const UpgradeData& u : economy.upgrades) {
    game->defaultPowerUpMoneyValues.push_back(u.basePrice);
    game->maxPowerUpLevel.push_back(u.maxLevel);
  }
  game->powerUpMoneyValues = game->defaultPowerUpMoneyValues;
  manager->AddComponent<OfflineMoneyReward>()->defaultMaxOfflineReward =
      economy.defaultMaxOfflineReward;
  manager->AddComponent<AppNotificationManager>();
  manager->AddComponent<AnalyticsRunner>();

  // ---- Camera: the rig glides (GameCamera), the camera shakes inside it ---------
  const CameraData& cam = bh.camera;
  Object* rig = scene.CreateObject("CameraRig");
  rig->transform().localPosition = Vec3(0.f, kCameraHeight, 0.f);
  rig->AddComponent<GameCamera>()->zBossFightPosition = cam.zBossFightPosition;
  Object* camObj = scene.CreateObject("MainCamera", &rig->transform());
  camObj->tag = "MainCamera";
  camObj->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
  auto* camera = camObj->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = cam.orthographicSize;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 5000.f;
  camera->backgroundColor = cam.backgroundColor;
  camObj->AddComponent<CameraShake>()->shakeAmount = cam.shakeAmount;

  // ---- Background plane, widened with the size level ------------------------------
  Object* plane = scene.CreateObject("Background");
  plane->transform().localPosition = Vec3(0.f, bh.planeHeight, 0.f);
  plane->transform().localScale = bh.planeScale;
  auto* planeMesh = Mesh(plane, MeshShape::Cube, mat("background"));
  Object* stars = scene.CreateObject("Stars", nullptr);
  stars->transform().localPosition = Vec3(0.f, bh.planeHeight + 2.f, 0.f);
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
  bg->colorList = bh.backgroundColors;
  bg->timeBetweenColors = bh.timeBetweenColors;
  bg->meshRenderer = planeMesh;
  bg->particleSystem = starFx;

  // ---- The black hole ---------------------------------------------------------------
  Object* hole = scene.CreateObject("BlackHole");
  hole->tag = "Player";
  auto* player = hole->AddComponent<PlayerController>();
  auto* visuals = hole->AddComponent<TornadoVisualController>();
  auto* area = hole->AddComponent<SphereCollider>();
  area->isTrigger = true;  // must not stop the touch's sphere cast
  area->radius = bh.areaOfInfluenceRadius;
  hole->AddComponent<Rigidbody>()->isKinematic = true;
  player->scaleModifier = bh.scaleModifier;
  player->timeToLerp = bh.timeToLerp;
  player->maxSpellRadius = static_cast<float>(bh.maxSpellRadius);
  player->defaultSpellRadius = static_cast<float>(bh.defaultSpellRadius);
  player->touchCounter2 = bh.touchCounter2;
  player->visualController = visuals;
  player->planeBg = &plane->transform();
  game->playerController = player;

  const float body = bh.bodySize;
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
  visuals->firstColor = bh.firstColor;
  visuals->secondColor = bh.secondColor;
  visuals->mouseTrailMaterial = mat("trail_finger");
  const std::vector<float>& ringSpeeds = bh.ringSpeeds;
  for (size_t i = 0; i < ringSpeeds.size(); ++i) {
    const std::string name = "bh_ring_" + std::to_string(i % 2);
    Object* ring = scene.CreateObject("Ring" + std::to_string(i), &bang->transform());
    const float s = body * (1.3f + 0.35f * static_cast<float>(i));
    ring->transform().localScale = Vec3(s, s * 0.06f, s);
    ring->transform().localRotation = AngleAxis(i % 2 ? -12.f : 12.f, Vec3(1.f, 0.f, 0.f));
    Mesh(ring, i % 2 ? MeshShape::Ring : MeshShape::Torus, mat(name.c_str()));
    auto* spin = ring->AddComponent<Hurricane>();
    spin->targetPosition = &hole->transform();
    spin->helperSpeed = ringSpeeds[i];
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
  centerCollider->radius = bh.centerRadius;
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
  for (const HelperData& def : bh.helpers) {
    Object* moon = scene.CreateObject("Helper" + std::to_string(h++), &helpers->transform());
    moon->transform().localPosition = Vec3(def.radius, 2.f, 0.f);
    moon->transform().localScale = Vec3(def.size);
    Mesh(moon, MeshShape::Sphere, mat(def.material.c_str()));
    auto* orbit = moon->AddComponent<HelperController>();
    orbit->helperSpeed = def.speed;
    orbit->rotateControl = Vec3(0.f, 1.f, 0.f);
  }

  // Places that grow with the black hole: spawn points, map slots, boss points.
  Object* spawnRoot = scene.CreateObject("SpawnPoints", &hole->transform());
  std::vector<Ref<Object>> spawnPoints;
  int k = 0;
  for (const Vec3& p : st.spawnPoints) {
    spawnPoints.push_back(Point(scene, &spawnRoot->transform(), "spawn." + std::to_string(k++), p));
  }
  Object* planetSlots = scene.CreateObject("PlanetSlots", &hole->transform());
  k = 0;
  for (const Vec3& p : map.planetSlots) Point(scene, &planetSlots->transform(), "slot." + std::to_string(k++), p);
  Object* meteorSlots = scene.CreateObject("MeteorSlots", &hole->transform());
  k = 0;
  for (const Vec3& p : map.meteorSlots) Point(scene, &meteorSlots->transform(), "slot." + std::to_string(k++), p);
  Object* bossSpawn = Point(scene, &hole->transform(), "BossSpawnPoint", st.bossSpawnPoint);
  Object* bossMoveTo = Point(scene, &hole->transform(), "BossMoveToPoint", st.bossMoveToPoint);

  // ---- Stages, pools, the space map and alien ships ------------------------------------
  Object* pooler = scene.CreateObject("ObjectPooler");
  auto* pools = pooler->AddComponent<ObjectPooler>();
  for (const PoolData& p : map.pools) {
    Pool pool;
    pool.tag = p.tag;
    pool.prefab = engine.FindTemplate(p.templateName);
    pool.size = p.size;
    pools->pools.push_back(pool);
  }

  Object* spawner = scene.CreateObject("ObjectSpawnManager");
  auto* spawn = spawner->AddComponent<ObjectSpawnManager>();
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
  spawn->spawnablePositionsList = spawnPoints;
  for (const StageData& s : st.stages) {
    ObjectSpawnManager::Stage entry;
    entry.stageLevel = s.stageLevel;
    entry.boss = s.boss ? engine.FindTemplate(*s.boss) : nullptr;
    spawn->stages.push_back(entry);
  }
  spawn->bossSpawnPoint = &bossSpawn->transform();
  spawn->bossMoveToPoint = &bossMoveTo->transform();

  Object* spaceMap = scene.CreateObject("SpaceMap");
  auto* mapCtl = spaceMap->AddComponent<SpaceMapController>();
  mapCtl->planetPositions_Parent = &planetSlots->transform();
  mapCtl->meteorPositions_Parent = &meteorSlots->transform();
  mapCtl->planetsQtd = map.planetsQtd;
  mapCtl->meteorsQtd = map.meteorsQtd;
  mapCtl->spawnTimer = map.spawnTimer;

  Object* alienRoot = scene.CreateObject("AlienShipSpawner");
  alienRoot->transform().localPosition = alienData.positionsByStage[0];
  auto* aliens = alienRoot->AddComponent<AlienShipSpawner>();
  aliens->alienShipPrefab = engine.FindTemplate(kAlienTemplate);
  aliens->minDelay = static_cast<float>(alienData.minDelay);
  aliens->maxDelay = static_cast<float>(alienData.maxDelay);
  aliens->positionsByStage = alienData.positionsByStage;
  aliens->alienShipSpawnpoint = &scene.CreateObject("AlienSpawnPoint", &alienRoot->transform())->transform();
  // The warning: a world-space "!" over the field's edge, shown and fading as the ship comes.
  Object* alert = scene.CreateObject("AlienAlert", &alienRoot->transform());
  alert->transform().localPosition = alienData.alertOffset;
  alert->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
  alert->AddComponent<Canvas>()->sortingOrder = 6;
  auto* alertGroup = alert->AddComponent<CanvasGroup>();
  alertGroup->alpha = 0.f;
  alertGroup->blocksRaycasts = false;
  auto* alertText = alert->AddComponent<Text>();
  alertText->text = "!";
  alertText->fontSize = 40.f;
  alertText->bold = true;
  alertText->color = alienData.alertColor;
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
  trail->startWidth = bh.trailWidth;
  trail->endWidth = 0.f;
  trail->emitting = false;
  auto* cursor = trailObj->AddComponent<CursorTrail>();
  cursor->trail = trail;
  cursor->Cam = camera;
  cursor->speed = bh.trailSpeed;

  // ---- Interface ---------------------------------------------------------------------
  scenes::HudRefs hud = scenes::BuildHud(scene, data);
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

  scenes::RegisterMaterials(engine, data.materials);
  scenes::RegisterTemplates(engine, data);
  auto doc = std::make_shared<const GameData>(data);
  engine.RegisterScene("First", [](Scene& scene) {
    scene.CreateObject("SaveVerifier")->AddComponent<SaveVerifier>();
  });
  engine.RegisterScene("Main", [doc](Scene& scene) { BuildMain(scene, *doc); });
  engine.RegisterScene("BigBangReload", [doc](Scene& scene) { scenes::BuildReloadCover(scene, doc->hud); });
}

}  // namespace eh
