// A small main scene for stage, boss and alien tests: a camera looking down,
// the game, black hole, camera rig, shake and tutorial, the game's own stage bar,
// and the stage spawner with a stage table and spawn points. Templates live in
// the fixture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "blackhole/camera_shake.h"
#include "blackhole/game_camera.h"
#include "blackhole/player_controller.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/hud_parts.h"
#include "stages/boss.h"
#include "stages/boss_particles.h"
#include "stages/object_spawn_manager.h"
#include "state/game_controller.h"
#include "support/shipped_data.h"
#include "ui/progress_bar_to_next_stage.h"
#include "ui/tutorial_controller.h"

namespace eh::test {

inline const Color kBossBlue{0.f, 0.f, 1.f, 1.f};

// The boss template's shape: looks at the given thresholds, two broken pieces.
struct BossDesc {
  // Defaults describe a boss with 100 health and three looks; a test overrides just the fields it
  // cares about before passing the struct to MakeBossTemplate.
  int health = 100;
  // One look is built per entry, in this order, and entry 0 is the look that starts visible. The
  // list is used as given, without sorting.
  std::vector<int> thresholds{0, 50, 80};
  float timeToDestruction = 3.f;
  Vec3 piecePosition{100.f, 0.f, 0.f};
  float pieceSpeed = 1.f;
};

// A test first calls MakeBossTemplate if it needs a special boss, then Load, then steps the
// platform and reads the Refs. The Refs are filled by the scene builder inside Load's lambda, so
// they hold nothing useful before that. Templates are members because the spawner keeps raw
// pointers to them.
class StagesTest : public ::testing::Test {
 protected:
  StagesTest() : platform(PlatformOptions()) {}

  static HeadlessOptions PlatformOptions() {
    HeadlessOptions o;
    // A fixed seed keeps random draws the same from run to run, so expectations do not depend on
    // luck.
    o.seed = 7;
    return o;
  }

  Engine& engine() { return platform.engine(); }
  Scene& scene() { return engine().scene(); }
  Log& log() { return platform.log(); }
  PreferenceStore& store() { return platform.store(); }

  // A boss template from `desc` (call before Load; the template lives in the fixture).
  const ObjectTemplate* MakeBossTemplate(BossDesc desc = {}) {
    // There is a single boss template per fixture: a second call overwrites the first, and earlier
    // returned pointers then see the new build function.
    bossTemplate.name = "boss";
    // The description is captured by value because the template builds its boss long after this
    // call has returned.
    bossTemplate.build = [desc](Object& root) {
      root.SetTag("Boss");
      Material* mat = root.engine().materials().Create("bossMat");
      mat->SetColor("_Color", kBossBlue);
      auto* boss = root.AddComponent<Boss>();
      boss->health = desc.health;
      boss->timeToDestruction = desc.timeToDestruction;
      boss->animator = root.AddComponent<Animator>();
      for (size_t i = 0; i < desc.thresholds.size(); ++i) {
        Object* look = root.scene().CreateObject("look" + std::to_string(i), &root.transform());
        auto* mesh = look->AddComponent<MeshRenderer>();
        mesh->material = mat;
        // Exactly one look starts active, the one of index 0; the others exist but stay hidden.
        look->SetActive(i == 0);
        boss->damageStages.push_back({desc.thresholds[i], mesh});
      }
      Object* broken = root.scene().CreateObject("broken", &root.transform());
      for (int i = 0; i < 2; ++i) {
        Object* piece = root.scene().CreateObject("piece", &broken->transform());
        piece->AddComponent<BossParticles>()->speed = desc.pieceSpeed;
        // Both pieces start at the same local offset, so their starting positions do not differ by
        // index.
        piece->transform().localPosition = desc.piecePosition;
        piece->transform().localScale = Vec3(4.f);
      }
      // The broken group is switched off after its pieces are added, so an intact boss carries
      // them hidden beneath it.
      broken->SetActive(false);
      boss->brokenParticles = broken;
    };
    return &bossTemplate;
  }

  // Stage levels 0, 3, 6, 9, each after the first with the boss template.
  std::vector<ObjectSpawnManager::Stage> DefaultStages() {
    // A set build function means the test already made its own boss, which is kept; otherwise the
    // default one is made here. This is why MakeBossTemplate has to come before Load.
    const ObjectTemplate* boss = bossTemplate.build ? &bossTemplate : MakeBossTemplate();
    // The first stage has no boss, hence the null template at level 0.
    return {{nullptr, 0}, {boss, 3}, {boss, 6}, {boss, 9}};
  }

  // Builds the scene; `tweak` adjusts the spawner before creation; no frame runs.
  void Load(const std::function<void(ObjectSpawnManager&)>& tweak = {},
            const std::function<void(Scene&)>& extra = {}) {
    // Lower numbers run earlier: the game at -30, the black hole at -20 and the stage bar at -10,
    // so each can read what the previous one has set up.
    engine().SetExecutionOrder<GameController>(-30);
    engine().SetExecutionOrder<PlayerController>(-20);
    engine().SetExecutionOrder<ProgressBarToNextStage>(-10);
    // A phase the test stored before Load is kept; 2 is written just when the key is absent.
    if (!store().HasKey("tutorialPhase")) store().SetInt("tutorialPhase", 2);
    rock.name = "rock";
    rock.build = [](Object& o) { o.SetTag("Obstacles"); };
    popCulture.name = "pop";
    popCulture.build = [](Object& o) { o.SetTag("Obstacles"); };
    // The callbacks are copied into the builder so that it does not depend on the lifetime of
    // Load's arguments. It does capture the fixture itself, whose members it fills.
    engine().RegisterScene("t", [this, tweak, extra](Scene& s) {
      Object* camObject = s.CreateObject("Main Camera");
      camObject->SetTag("MainCamera");
      camObject->transform().localPosition = Vec3(0.f, 1500.f, 0.f);
      // A quarter turn about the x axis points the camera straight down from its height of 1500.
      camObject->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
      camera = camObject->AddComponent<Camera>();
      camera->orthographicSize = 100.f;
      gameCamera = camObject->AddComponent<GameCamera>();
      shake = s.CreateObject("shake", &camObject->transform())->AddComponent<CameraShake>();

      game = s.CreateObject("game")->AddComponent<GameController>();
      // The three lists run parallel by upgrade index and need equal lengths. Equal prices of 10
      // and a limit of 100 levels leave room for many purchases.
      game->powerUpMoneyValues = {10, 10, 10};
      game->defaultPowerUpMoneyValues = {10, 10, 10};
      game->maxPowerUpLevel = {100, 100, 100};
      player = s.CreateObject("blackhole")->AddComponent<PlayerController>();

      Object* tutorialObject = s.CreateObject("tutorial");
      tutorial = tutorialObject->AddComponent<TutorialController>();
      tutorial->dialogText = s.CreateObject("dialog", &tutorialObject->transform())->AddComponent<Text>();

      // The game's own stage bar, with one icon per stage of DefaultStages.
      scenes::Ui kit(s, ShippedData().hud);
      Object* hud = s.CreateObject("HUD");
      kit.RootCanvas(hud, 0);
      bar = scenes::BuildStageBar(kit, &hud->transform(), {"stage0", "stage1", "stage2", "stage3"}, "NEXT");

      Object* spawnerObject = s.CreateObject("spawner");
      spawner = spawnerObject->AddComponent<ObjectSpawnManager>();
      for (int i = 0; i < 2; ++i) {
        Object* point = s.CreateObject("point" + std::to_string(i));
        // The points lie on the x axis at 200 and 300, so a test can tell them apart by position.
        point->transform().localPosition = Vec3(200.f + 100.f * static_cast<float>(i), 0.f, 0.f);
        spawner->spawnablePositionsList.emplace_back(point);
      }
      spawner->spawnableList = {{&rock, 0}};
      spawner->popCulturePrefabs = {&popCulture};
      // Set before the tweak runs, so a test can replace or edit the stages.
      spawner->stages = DefaultStages();
      Object* bossSpawn = s.CreateObject("bossSpawn");
      bossSpawn->transform().localPosition = Vec3(0.f, 0.f, 400.f);
      Object* bossTarget = s.CreateObject("bossTarget");
      // The boss starts at z 400 and heads for z 150, a path of 250 units towards the origin.
      bossTarget->transform().localPosition = Vec3(0.f, 0.f, 150.f);
      spawner->bossSpawnPoint = &bossSpawn->transform();
      spawner->bossMoveToPoint = &bossTarget->transform();
      // The tweak sees a fully filled spawner, so its values win over the defaults above. The
      // extra callback comes last and can look up any object already built.
      if (tweak) tweak(*spawner);
      if (extra) extra(s);
    });
    engine().LoadScene("t");
  }

  // Buys the size upgrade once with plenty of money.
  void BuySize() {
    // The top-up is skipped while at least a million is left, so repeated calls do not keep piling
    // up money. Index 0 is the size upgrade.
    if (player->playerPoints < 1000000) player->UpdatePlayerPoints(100000000);
    game->BuyPowerUp(0);
  }

  Boss* FindBoss() { return scene().FindFirst<Boss>(); }

  // Destroyed objects can still be in the scene's list and are skipped. Inactive ones do count,
  // since the active flag is not checked.
  int CountWithName(const std::string& name) {
    int n = 0;
    for (auto& o : scene().objects()) {
      if (!o->destroyed() && o->name == name) ++n;
    }
    return n;
  }

  // The finger stays down for one full frame so that the press is seen before the release. With
  // the default, a tap takes seven frames in all.
  void Tap(Vec2 at, int framesAfter = 6) {
    platform.touches().Down(0, at);
    platform.Step(1);
    platform.touches().Up(0);
    platform.Step(framesAfter);
  }

  // Declared first and therefore destroyed last, so the Refs below are released while the engine
  // still exists.
  HeadlessPlatform platform;
  ObjectTemplate rock;
  ObjectTemplate popCulture;
  ObjectTemplate bossTemplate;
  Ref<Camera> camera;
  Ref<GameCamera> gameCamera;
  Ref<CameraShake> shake;
  Ref<GameController> game;
  Ref<PlayerController> player;
  Ref<TutorialController> tutorial;
  Ref<ProgressBarToNextStage> bar;
  Ref<ObjectSpawnManager> spawner;
};

}  // namespace eh::test
