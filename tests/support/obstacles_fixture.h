// A small field for obstacle and touch tests: a camera looking straight down,
// the black hole at the origin with its centre trigger, the game, data and
// stage controllers, and helpers that build obstacles inside a scene builder.
// Frames last one physics step (0.02 s), so Step(n) runs exactly n steps.
#pragma once

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "blackhole/player_controller.h"
#include "obstacles/obstacle.h"
#include "obstacles/obstacle_parts.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "stages/object_spawn_manager.h"
#include "state/data_controller.h"
#include "state/game_controller.h"
#include "ui/points_earned_text.h"

namespace eh::test {

inline HeadlessOptions OneStepFrames() {
  HeadlessOptions o;
  o.frameDelta = 0.02;
  return o;
}

// Runs a call once, inside the next frame's per-frame callbacks (where the game
// makes its calls; destruction then waits for the end of the frame).
class FrameHook : public Component {
 public:
  std::function<void()> call;
  void OnFrame() override {
    if (!call) return;
    auto c = std::move(call);
    call = nullptr;
    c();
  }
};

struct Field {
  GameController* game = nullptr;
  PlayerController* player = nullptr;
  DataController* data = nullptr;
  ObjectSpawnManager* spawner = nullptr;
  Camera* camera = nullptr;
  Object* blackHole = nullptr;
  Object* centre = nullptr;  // tagged "BlackHoleCenter", a trigger of radius 3
};

// Obstacle set-up as a template would give it.
struct ObstacleDesc {
  std::string name = "rock";
  int moneyValue = 10;
  bool breakable = false;
  float radius = 1.f;
  Vec3 scale{1.f};
  bool withTrail = false;
  bool hasVariableSize = false;
  std::vector<float> sizeByStage;
  bool hasVariableValue = false;
  std::vector<int> valueByStage;
  const ObjectTemplate* clickInstance = nullptr;
  int pieces = 0;               // children with ObstacleParts, listed in destructibleParts
  float pieceMaxDelay = 0.15f;
  bool withExplosion = false;
};

inline ObstacleDesc Named(std::string name) {
  ObstacleDesc d;
  d.name = std::move(name);
  return d;
}

// Keeps templates alive for the test and builds scenes.
class ObstacleTest : public ::testing::Test {
 protected:
  ObstacleTest() { Reset(); }
  ~ObstacleTest() override {
    owned.reset();
    templates.clear();
  }

  // A fresh engine and an empty field, for the next case of a table.
  void Reset() {
    owned.reset();
    templates.clear();
    field = {};
    owned = std::make_unique<HeadlessPlatform>(OneStepFrames());
    platform = owned.get();
  }

  Engine& engine() { return platform->engine(); }
  Scene& scene() { return engine().scene(); }
  Log& log() { return platform->log(); }

  // Runs `build` after the field is in place, loads the scene and runs no frame yet.
  void Load(const std::function<void(Scene&)>& build, bool withCentre = true) {
    engine().RegisterScene("t", [this, build, withCentre](Scene& s) {
      BuildField(s, withCentre);
      if (build) build(s);
    });
    engine().LoadScene("t");
  }

  // Runs `call` inside the next frame.
  void InNextFrame(std::function<void()> call) {
    hook->call = std::move(call);
    platform->Step(1);
  }

  void BuildField(Scene& s, bool withCentre) {
    hook = s.CreateObject("Hook")->AddComponent<FrameHook>();
    Object* cam = s.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().localPosition = Vec3(0.f, 1500.f, 0.f);
    cam->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));  // looks down, +z up the screen
    field.camera = cam->AddComponent<Camera>();
    field.camera->orthographicSize = 200.f;

    field.data = s.CreateObject("DataController")->AddComponent<DataController>();
    field.game = s.CreateObject("GameController")->AddComponent<GameController>();
    field.spawner = s.CreateObject("ObjectSpawnManager")->AddComponent<ObjectSpawnManager>();
    field.spawner->stages = {{nullptr, 0}};  // stage index 0

    field.blackHole = s.CreateObject("BlackHole");
    field.blackHole->AddComponent<Rigidbody>();
    field.player = field.blackHole->AddComponent<PlayerController>();
    field.game->playerController = field.player;
    if (withCentre) {
      field.centre = s.CreateObject("Center", &field.blackHole->transform());
      field.centre->SetTag("BlackHoleCenter");
      auto* trigger = field.centre->AddComponent<SphereCollider>();
      trigger->isTrigger = true;
      trigger->radius = 3.f;
      field.player->tornadoCenter = &field.centre->transform();
    } else {
      field.player->tornadoCenter = &s.CreateObject("Center", &field.blackHole->transform())->transform();
    }
  }

  static void Fill(Object& root, const ObstacleDesc& d) {
    root.SetTag("Obstacles");
    root.transform().localScale = d.scale;
    root.AddComponent<SphereCollider>()->radius = d.radius;
    if (d.withTrail) root.AddComponent<TrailRenderer>();
    auto* o = root.AddComponent<Obstacle>();
    o->moneyValue = d.moneyValue;
    o->breakable = d.breakable;
    o->hasVariableSize = d.hasVariableSize;
    o->sizeByStage = d.sizeByStage;
    o->hasVariableValue = d.hasVariableValue;
    o->valueByStage = d.valueByStage;
    o->clickInstance = d.clickInstance;
    Object* text = root.scene().CreateObject("PointsEarned", &root.transform());
    text->SetActive(false);
    o->pointsEarned = text->AddComponent<PointsEarnedText>();
    for (int i = 0; i < d.pieces; ++i) {
      Object* piece = root.scene().CreateObject(std::string("piece").append(std::to_string(i)), &root.transform());
      piece->transform().localPosition = Vec3(static_cast<float>(i), 0.f, 0.f);
      auto* part = piece->AddComponent<ObstacleParts>();
      part->maxDelay = d.pieceMaxDelay;
      o->destructibleParts.push_back(part);
    }
    if (d.withExplosion) {
      Object* fx = root.scene().CreateObject("Explosion", &root.transform());
      o->explosionParticle = fx->AddComponent<ParticleSystem>();
      o->explosionParticle->material = root.engine().materials().Create("explosion");
      o->explosionParticleColor = Color(1.f, 0.5f, 0.f, 1.f);
    }
  }

  // An obstacle made directly in a scene builder (as the stage spawner would).
  Obstacle* AddObstacle(Scene& s, const Vec3& at, const ObstacleDesc& d = {}) {
    Object* root = s.CreateObject(d.name);
    root->transform().localPosition = at;
    Fill(*root, d);
    return root->GetComponent<Obstacle>();
  }

  // A template of an obstacle, kept alive by the test.
  const ObjectTemplate* ObstacleTemplate(const ObstacleDesc& d) {
    templates.push_back({d.name, [d](Object& root) { Fill(root, d); }});
    return &templates.back();
  }

  const ObjectTemplate* EffectTemplate(const Vec3& scale) {
    templates.push_back({"hit", [scale](Object& root) { root.transform().localScale = scale; }});
    return &templates.back();
  }

  static float Distance(const Obstacle* o) { return glm::length(o->transform().position()); }
  // Angle of the obstacle's position about the vertical axis, degrees, +z towards +x positive.
  static float Heading(const Obstacle* o) {
    const Vec3 p = o->transform().position();
    return std::atan2(p.x, p.z) * kRadToDeg;
  }
  size_t CountLines(std::string_view text) const {
    size_t n = 0;
    for (const LogLine& l : platform->log().lines()) n += l.text == text;
    return n;
  }

  std::unique_ptr<HeadlessPlatform> owned;
  HeadlessPlatform* platform = nullptr;
  Field field;
  FrameHook* hook = nullptr;
  std::deque<ObjectTemplate> templates;
};

}  // namespace eh::test
