// Materials and object templates built from assets/: the obstacles (planets,
// meteors, pop culture objects), the bosses, the alien ship, the hit effect and
// the flying coin.
//
// Shape conventions for renderers (unit size, centred on the object): Sphere,
// Cube and Capsule (axis +y, 1 wide and 2 tall, as a capsule collider's
// default) fill a unit box; Disc, Ring and Torus lie flat in the local x-z
// plane facing +y (the camera looks down -y); Cone points along +y; Quad lies
// in x-z facing +y.
#include <cmath>
#include <memory>
#include <string>

#include "obstacles/material_optimizer.h"
#include "obstacles/obstacle.h"
#include "obstacles/obstacle_parts.h"
#include "obstacles/self_destruct.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/scene_data.h"
#include "stages/alien.h"
#include "stages/boss.h"
#include "stages/boss_particles.h"
#include "ui/points_earned_text.h"
#include "ui/ui_coin.h"

namespace eh::scenes {

namespace {

constexpr float kPointsFontSize = 14.f;  // world units at stage scale 1

Material* FindMaterial(Engine& engine, const std::string& name) {
  Material* m = engine.materials().Find(name);
  return m ? m : engine.materials().Create(name);
}

// The floating "+amount$": a world-space label (a canvas without a rect),
// inactive until its obstacle or ship pays.
PointsEarnedText* AddPointsText(Scene& scene, Object& owner, const std::vector<float>& scaleByStage,
                                const Color& color) {
  Object* obj = scene.CreateObject("points", &owner.transform());
  obj->AddComponent<Canvas>()->sortingOrder = 5;
  auto* text = obj->AddComponent<Text>();
  text->fontSize = kPointsFontSize;
  text->bold = true;
  text->color = color;
  auto* points = obj->AddComponent<PointsEarnedText>();
  points->scaleByStage = scaleByStage;
  points->text = text;
  obj->SetActive(false);
  return points;
}

std::vector<float> Scaled(const std::vector<float>& list, float factor) {
  std::vector<float> out;
  for (float v : list) out.push_back(v * factor);
  return out;
}

// The burst's flash: its material is the obstacle's own, so that the colour
// set at the burst stays with this kind of obstacle.
ParticleSystem* AddExplosion(Engine& engine, Object& root, float size, const Color& color) {
  Object* fx = root.scene().CreateObject("explosion", &root.transform());
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->material = FindMaterial(engine, "fx." + root.name);
  ps->material->shader = "additive";
  ps->burstCount = 24;
  ps->emissionRate = 0.f;
  ps->main.duration = 0.2f;
  ps->main.startLifetime = 0.6f;
  ps->main.startSpeed = size * 4.f;
  ps->main.startSize = size * 0.25f;
  ps->main.startColor.color = color;
  return ps;
}

void BuildObstacle(Engine& engine, Object& root, const ObstacleData& def, const GameData& data) {
  Scene& scene = root.scene();
  const StagesData& stages = data.stages;
  root.name = def.name;
  root.SetTag("Obstacles");
  const float size = def.size;
  root.transform().localScale = Vec3(size);

  auto* collider = root.AddComponent<SphereCollider>();
  collider->radius = 0.5f;

  auto* obstacle = root.AddComponent<Obstacle>();
  obstacle->moneyValue = def.value;
  obstacle->breakable = def.breakable;
  obstacle->rotationSpeed = def.rotationSpeed;
  obstacle->explosionParticleColor = def.explosionColor;
  obstacle->clickInstance = engine.FindTemplate(kHitEffectTemplate);
  obstacle->myCollider = collider;
  obstacle->hasVariableSize = true;
  obstacle->sizeByStage = Scaled(stages.sizeScaleByStage, size);
  obstacle->hasVariableValue = true;
  for (double scale : stages.valueScaleByStage) {
    // A paying obstacle never rounds down to nothing.
    const long long v = std::llround(static_cast<double>(def.value) * scale);
    obstacle->valueByStage.push_back(static_cast<int>(def.value > 0 && v < 1 ? 1 : v));
  }

  if (def.trail) {
    auto* trail = root.AddComponent<TrailRenderer>();
    trail->material = FindMaterial(engine, data.obstacles.trailMaterial);
    trail->startWidth = size * 0.5f;
    trail->endWidth = 0.f;
    trail->startColor = Color(1.f, 0.95f, 0.8f, 0.8f);
    trail->endColor = Color(1.f, 0.8f, 0.5f, 0.f);
    obstacle->trail = trail;
  }

  const bool breakable = obstacle->breakable;
  const float maxDelay = data.obstacles.pieceMaxDelay;
  int index = 0;
  for (const PartData& part : def.parts) {
    Object* obj = AddPart(scene, &root.transform(), part, true, breakable ? "piece" : "");
    if (breakable) {
      auto* piece = obj->AddComponent<ObstacleParts>();
      piece->maxDelay = maxDelay;
      static constexpr float kAngles[] = {20.f, -30.f, 40.f, -15.f, 30.f, -40.f, 10.f, -25.f};
      piece->rotationAngle = part.rotationAngle ? *part.rotationAngle : kAngles[index % 8];
      obstacle->destructibleParts.push_back(piece);
    }
    ++index;
  }

  if (breakable) obstacle->explosionParticle = AddExplosion(engine, root, size, obstacle->explosionParticleColor);

  obstacle->pointsEarned = AddPointsText(scene, root, stages.rewardTextScaleByStage,
                                         Color(1.f, 0.85f, 0.3f, 1.f));
}

void BuildBoss(Object& root, const BossData& def) {
  Scene& scene = root.scene();
  root.name = def.name;
  root.transform().localScale = Vec3(def.size);

  auto* boss = root.AddComponent<Boss>();
  boss->health = def.health;
  boss->useEmission = def.useEmission;
  boss->delayBetweenDamage = def.delayBetweenDamage;
  boss->distanceBetweenEachDamage = def.distanceBetweenEachDamage;
  boss->timeToDestruction = def.timeToDestruction;

  auto* animator = root.AddComponent<Animator>();
  AnimationClip pop;
  pop.trigger = "Pop";
  pop.kind = AnimationClip::Kind::ScalePop;
  pop.duration = 0.12f;
  pop.peak = 1.08f;
  animator->clips.push_back(pop);
  boss->animator = animator;

  // Each look: the first part carries the tinted renderer on the look's own
  // object; the other parts are its children, placed relative to it.
  int k = 0;
  for (const BossLookData& look : def.looks) {
    const std::vector<PartData>& parts = look.parts;
    Object* lookObj = AddPart(scene, &root.transform(), parts[0], false, "look_" + std::to_string(k));
    for (size_t i = 1; i < parts.size(); ++i) AddPart(scene, &lookObj->transform(), parts[i], false);
    DamageStage stage;
    stage.damageToActivate = look.damageToActivate;
    stage.mesh = lookObj->GetComponent<MeshRenderer>();
    boss->damageStages.push_back(stage);
    if (k > 0) lookObj->SetActive(false);
    ++k;
  }

  Object* broken = scene.CreateObject("broken", &root.transform());
  for (const PartData& part : def.brokenPieces) {
    Object* piece = AddPart(scene, &broken->transform(), part, false, "shard");
    auto* bp = piece->AddComponent<BossParticles>();
    bp->speed = def.pieceSpeed;
    bp->rotationSpeed = def.pieceRotationSpeed;
    bp->maxDelayToStart = def.pieceMaxDelay;
  }
  broken->SetActive(false);
  boss->brokenParticles = broken;
}

void BuildAlien(Engine& engine, Object& root, const GameData& data) {
  Scene& scene = root.scene();
  const AlienData& def = data.alien;
  root.name = kAlienTemplate;
  root.SetTag("Alien");
  root.transform().localScale = Vec3(def.sizeByStage[0]);
  root.AddComponent<SphereCollider>()->radius = 0.6f;
  auto* alien = root.AddComponent<Alien>();
  alien->movementSpeedByStage = def.movementSpeedByStage;
  alien->sizeByStage = def.sizeByStage;
  alien->moneyValue = data.economy.alienBounty;
  alien->clickInstance = engine.FindTemplate(kHitEffectTemplate);
  for (const PartData& part : def.parts) AddPart(scene, &root.transform(), part, true);
  // The ship is small beside its reward: its text keeps the obstacles' sizes.
  alien->pointsEarned = AddPointsText(scene, root, Scaled(data.stages.rewardTextScaleByStage, 1.5f),
                                      Color(0.4f, 1.f, 0.6f, 1.f));
}

void BuildHitEffect(Engine& engine, Object& root, const HitEffectData& def) {
  root.name = kHitEffectTemplate;
  root.transform().localScale = Vec3(def.scale);
  auto* ps = root.AddComponent<ParticleSystem>();
  ps->material = FindMaterial(engine, "particle_hit");
  ps->burstCount = def.count;
  ps->emissionRate = 0.f;
  ps->playOnAwake = true;
  ps->main.duration = 0.1f;
  ps->main.startLifetime = def.lifetime;
  // Particles live in world units; the template's numbers are per unit of its scale.
  const float scale = def.scale;
  ps->main.startSpeed = def.speed * scale * 2.f;
  ps->main.startSize = def.size * scale * 2.f;
  ps->main.startColor.color = def.color;
  root.AddComponent<SelfDestruct>()->selfdestruct_in = 1.f;
}

void BuildCoin(Object& root) {
  root.name = kCoinTemplate;
  auto* rect = root.AddComponent<UIRect>();
  rect->sizeDelta = Vec2(84.f, 84.f);
  auto* image = root.AddComponent<Image>();
  image->sprite = "coin";
  image->SetRaycastTarget(false);
  image->color = Color(1.f, 0.85f, 0.3f, 1.f);
  root.AddComponent<UICoin>();
}

}  // namespace

std::string LowMaterialName(const std::string& name) { return name + ".low"; }

void RegisterMaterials(Engine& engine, const MaterialsData& data) {
  for (const MaterialData& def : data.materials) {
    const std::string& name = def.name;
    const Color color = def.color;
    for (int low = 0; low < 2; ++low) {
      Material* m = engine.materials().Create(low ? LowMaterialName(name) : name);
      m->shader = def.shader;
      // Low quality draws lit surfaces flat.
      if (low && m->shader == "lit") m->shader = "unlit";
      m->SetMainColor(color);
      m->SetColor("_BaseColor", color);
      if (def.emission) m->SetColor("_EmissionColor", *def.emission);
    }
  }
}

Object* AddPart(Scene& scene, Transform* parent, const PartData& part, bool qualitySwitch, const std::string& name) {
  Object* obj = scene.CreateObject(name.empty() ? part.shape : name, parent);
  Transform& t = obj->transform();
  if (part.position) t.localPosition = *part.position;
  if (part.scale) t.localScale = *part.scale;
  if (part.rotation) t.localRotation = EulerDegrees(*part.rotation);
  Engine& engine = scene.engine();
  auto* mr = obj->AddComponent<MeshRenderer>();
  mr->shape = part.meshShape;
  if (part.mesh) mr->meshName = *part.mesh;
  const std::string& material = part.material;
  mr->material = FindMaterial(engine, material);
  if (qualitySwitch) {
    auto* opt = obj->AddComponent<MaterialOptimizer>();
    opt->highConfigMaterial = mr->material;
    opt->lowConfigMaterial = FindMaterial(engine, LowMaterialName(material));
    opt->meshRenderer = mr;
  }
  return obj;
}

void RegisterTemplates(Engine& engine, const GameData& dataIn) {
  // Templates outlive this call: they share one copy of the data.
  auto data = std::make_shared<const GameData>(dataIn);
  Engine* e = &engine;
  engine.RegisterTemplate({kHitEffectTemplate, [e, data](Object& root) {
                             BuildHitEffect(*e, root, data->obstacles.hitEffect);
                           }});
  engine.RegisterTemplate({kCoinTemplate, [](Object& root) { BuildCoin(root); }});
  engine.RegisterTemplate({kAlienTemplate, [e, data](Object& root) { BuildAlien(*e, root, *data); }});
  const auto& obstacles = data->obstacles.obstacles;
  for (size_t i = 0; i < obstacles.size(); ++i) {
    engine.RegisterTemplate({obstacles[i].name, [e, data, i](Object& root) {
                               BuildObstacle(*e, root, data->obstacles.obstacles[i], *data);
                             }});
  }
  const auto& bosses = data->bosses.bosses;
  for (size_t i = 0; i < bosses.size(); ++i) {
    engine.RegisterTemplate({bosses[i].name, [data, i](Object& root) { BuildBoss(root, data->bosses.bosses[i]); }});
  }
}

}  // namespace eh::scenes
