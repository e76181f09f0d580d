// The black hole of "Main": the PlayerController on the hole, the body that
// pops, shrinks for bosses and swells for the Big Bang (glow, core, rings),
// the triggers that swallow (area of influence, centre, spell), the upgrade
// flash and the helper moons.
#include <string>

#include "blackhole/helper_controller.h"
#include "blackhole/hurricane.h"
#include "blackhole/player_controller.h"
#include "blackhole/tornado_visual_controller.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/scene_relays.h"
#include "scenes/world_parts.h"

namespace eh::scenes {
namespace {

// The object is used as it stands: size, tilt and place come from its transform, which the callers
// set.
MeshRenderer* Mesh(Object* o, MeshShape shape, Material* material) {
  auto* mr = o->AddComponent<MeshRenderer>();
  mr->shape = shape;
  mr->material = material;
  return mr;
}

// With emissionRate at zero the particles come from burstCount alone. Nothing is played here; the
// callers hand the returned system to the visual controller.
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

// Visual > BossShrink > BigBangVisual > glow, core and rings: each level is
// what one of the player's animations moves.
void BuildBody(Scene& scene, const BlackHoleData& bh, const BlackHoleRefs& refs) {
  Engine& engine = scene.engine();
  auto mat = [&](const std::string& name) { return FindOrMakeMaterial(engine, name); };
  PlayerController* player = refs.player;
  TornadoVisualController* visuals = refs.visuals;
  const float body = bh.bodySize;
  // Everything visible of the body hangs below this object, while the area ring, centre, spell and
  // helpers hang from the hole itself. Scaling the body for a pop or a boss therefore leaves the
  // triggers at their size.
  Object* visual = scene.CreateObject("Visual", &refs.hole->transform());
  auto* pop = visual->AddComponent<Animator>();
  AnimationClip popClip;
  popClip.trigger = "Pop";
  popClip.kind = AnimationClip::Kind::ScalePop;
  popClip.peak = 1.15f;
  popClip.duration = 0.25f;
  pop->clips.push_back(popClip);
  player->playerUpgradeAnimator = pop;
  // A separate level for each effect lets them overlap without overwriting each other's scale,
  // since nested scales multiply: a shrink to 0.5 during the pop's 1.15 peak shows the body at
  // 0.575.
  Object* bossShrink = scene.CreateObject("BossShrink", &visual->transform());
  player->blackHoleBossAnimator = &bossShrink->transform();
  Object* bang = scene.CreateObject("BigBangVisual", &bossShrink->transform());
  player->blackHoleBigBangAnimator = &bang->transform();
  Object* glow = scene.CreateObject("Glow", &bang->transform());
  glow->transform().localScale = Vec3(body * 1.7f, 1.f, body * 1.7f);
  Mesh(glow, MeshShape::Disc, mat("bh_glow"));
  Object* core = scene.CreateObject("Core", &bang->transform());
  // The sphere is flattened to a fifth of its width, so the core reads as a thick lens from the
  // side.
  core->transform().localScale = Vec3(body, body * 0.2f, body);
  Mesh(core, MeshShape::Sphere, mat("bh_core"));
  // These names must stay the same as those given to the core and glow meshes above, or the
  // controller would hold materials that the body doesn't use.
  visuals->firstMaterialShader = mat("bh_core");
  visuals->secondMaterialShader = mat("bh_glow");
  visuals->firstColor = bh.firstColor;
  visuals->secondColor = bh.secondColor;
  visuals->mouseTrailMaterial = mat("trail_finger");
  for (size_t i = 0; i < bh.ringSpeeds.size(); ++i) {
    // Two materials alternate along the rings: rings 0 and 2 share bh_ring_0, rings 1 and 3 share
    // bh_ring_1.
    const std::string name = "bh_ring_" + std::to_string(i % 2);
    Object* ring = scene.CreateObject("Ring" + std::to_string(i), &bang->transform());
    // Each ring is wider than the last by 0.35 of the body size: 1.3, 1.65, then 2.0 times. With a
    // body size of 10, ring 2 is 20 wide and 1.2 high.
    const float s = body * (1.3f + 0.35f * static_cast<float>(i));
    ring->transform().localScale = Vec3(s, s * 0.06f, s);
    // Neighbouring rings lean opposite ways about the x axis, which keeps them from lying in one
    // plane.
    ring->transform().localRotation = AngleAxis(i % 2 ? -12.f : 12.f, Vec3(1.f, 0.f, 0.f));
    Mesh(ring, i % 2 ? MeshShape::Ring : MeshShape::Torus, mat(name));
    auto* spin = ring->AddComponent<Hurricane>();
    spin->targetPosition = &refs.hole->transform();
    spin->helperSpeed = bh.ringSpeeds[i];
    // From the third ring on the names repeat, so listing the first two gives the controller each
    // material once. With a single ring speed the list has one entry, with none it stays empty.
    if (i < 2) visuals->ringMaterials.push_back(mat(name));
  }
}

// The area of influence's ring, the centre that swallows, and the spell that
// swallows what it touches, as the centre does.
void BuildTriggers(Scene& scene, const BlackHoleData& bh, const BlackHoleRefs& refs, float areaRadius) {
  Engine& engine = scene.engine();
  PlayerController* player = refs.player;
  Transform* hole = &refs.hole->transform();
  Object* areaVisual = scene.CreateObject("AreaOfInfluence", hole);
  // Scale is a full width, hence the doubling: a radius of 3 gives 6. The radius is the one set on
  // the hole's own trigger, so the ring drawn and the area sensed agree.
  const float areaD = 2.f * areaRadius;
  areaVisual->transform().localScale = Vec3(areaD, 1.f, areaD);
  Mesh(areaVisual, MeshShape::Ring, FindOrMakeMaterial(engine, "bh_area"));
  player->tornadoAreaOfInfluenceViusal = areaVisual;

  Object* center = scene.CreateObject("Center", hole);
  center->SetTag("BlackHoleCenter");
  auto* centerCollider = center->AddComponent<SphereCollider>();
  centerCollider->isTrigger = true;
  centerCollider->radius = bh.centerRadius;
  player->tornadoCenter = &center->transform();

  Object* spell = scene.CreateObject("Spell", hole);
  // Same tag as the centre, so code that tells triggers apart by tag treats both alike.
  spell->SetTag("BlackHoleCenter");
  auto* spellCollider = spell->AddComponent<CapsuleCollider>();
  spellCollider->isTrigger = true;
  // Read from the player rather than from the data, so the player's spell radii must be set before
  // this function runs.
  spellCollider->radius = player->defaultSpellRadius;
  spellCollider->height = 2.f;
  spellCollider->direction = 1;
  // Off at the start, so the spell's trigger catches nothing until it is enabled; the player keeps
  // the pointer below.
  spellCollider->SetEnabled(false);
  player->spellCollider = spellCollider;
  Object* spellVisual = scene.CreateObject("SpellVisual", &spell->transform());
  const float sd = 2.f * player->defaultSpellRadius;
  spellVisual->transform().localScale = Vec3(sd, 0.5f * player->defaultSpellRadius, sd);
  Mesh(spellVisual, MeshShape::Disc, FindOrMakeMaterial(engine, "bh_spell"));
  player->spellVisual = &spellVisual->transform();
}

// The upgrade flash: the animation's end event plays the coloured burst.
void BuildUpgradeFlash(Scene& scene, const BlackHoleData& bh, const BlackHoleRefs& refs) {
  Engine& engine = scene.engine();
  const float body = bh.bodySize;
  Object* flash = scene.CreateObject("UpgradeFlash", &refs.hole->transform());
  // Raised above the hole; the splash is a child and inherits the height.
  flash->transform().localPosition = Vec3(0.f, 5.f, 0.f);
  auto* flashAnim = flash->AddComponent<Animator>();
  AnimationClip flashClip;
  flashClip.trigger = "VisualUpgradeTrigger";
  // The clip animates nothing and serves only to raise its end event, almost at once given the
  // 0.01 second duration.
  flashClip.kind = AnimationClip::Kind::None;
  flashClip.duration = 0.01f;
  flashClip.endEvent = "VisualUpgradeFunction";
  flashAnim->clips.push_back(flashClip);
  refs.player->visualUpgradeTornadoAnim = flashAnim;
  refs.visuals->visualUpgradeParticle =
      Burst(flash, FindOrMakeMaterial(engine, "bh_flash"), 36, body * 3.f, body * 0.2f, 0.6f);
  // The second burst has half as many particles at half the speed, but they are larger and last 1
  // second instead of 0.6, so it lingers after the flash.
  Object* splash = scene.CreateObject("Splash", &flash->transform());
  refs.visuals->visualSplashDelayParticle =
      Burst(splash, FindOrMakeMaterial(engine, "bh_flash"), 18, body * 1.5f, body * 0.35f, 1.f);
  // The relay sits on the animator's own object and is given the controller that holds both
  // bursts.
  flash->AddComponent<UpgradeFlashRelay>()->visualController = refs.visuals;
}

// Moons are grouped under one child of the hole, so they travel with it. An empty helper list
// leaves just the empty group.
void BuildHelpers(Scene& scene, const BlackHoleData& bh, Transform* hole) {
  Object* helpers = scene.CreateObject("Helpers", hole);
  int h = 0;
  for (const HelperData& def : bh.helpers) {
    Object* moon = scene.CreateObject("Helper" + std::to_string(h++), &helpers->transform());
    // Each moon starts on the hole's x axis at its own radius, so two entries with equal radii
    // begin at the same spot.
    moon->transform().localPosition = Vec3(def.radius, 2.f, 0.f);
    moon->transform().localScale = Vec3(def.size);
    Mesh(moon, MeshShape::Sphere, FindOrMakeMaterial(scene.engine(), def.material));
    auto* orbit = moon->AddComponent<HelperController>();
    orbit->helperSpeed = def.speed;
    orbit->rotateControl = Vec3(0.f, 1.f, 0.f);
  }
}

}  // namespace

// Puts the components on the hole, copies the tuning values to the player, then lets the builders
// add children and store pointers to them in the player and the visual controller. Both
// controllers must exist before the first builder runs, as the builders use them through refs.
BlackHoleRefs BuildBlackHole(Scene& scene, const BlackHoleData& bh, Transform* plane) {
  BlackHoleRefs refs;
  refs.hole = scene.CreateObject("BlackHole");
  refs.hole->SetTag("Player");
  refs.player = refs.hole->AddComponent<PlayerController>();
  refs.visuals = refs.hole->AddComponent<TornadoVisualController>();
  auto* area = refs.hole->AddComponent<SphereCollider>();
  area->isTrigger = true;  // must not stop the touch's sphere cast
  area->radius = bh.areaOfInfluenceRadius;
  // Kinematic, so forces and collisions don't push the hole about; its position is left to code.
  refs.hole->AddComponent<Rigidbody>()->isKinematic = true;
  PlayerController* player = refs.player;
  player->scaleModifier = bh.scaleModifier;
  player->timeToLerp = bh.timeToLerp;
  player->maxSpellRadius = static_cast<float>(bh.maxSpellRadius);
  // Must come before BuildTriggers, which sizes the spell's collider and disc from this field.
  player->defaultSpellRadius = static_cast<float>(bh.defaultSpellRadius);
  player->touchCounter2 = bh.touchCounter2;
  player->visualController = refs.visuals;
  player->planeBg = plane;

  BuildBody(scene, bh, refs);
  BuildTriggers(scene, bh, refs, area->radius);
  BuildUpgradeFlash(scene, bh, refs);
  BuildHelpers(scene, bh, &refs.hole->transform());
  return refs;
}

}  // namespace eh::scenes
