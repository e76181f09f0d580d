/*
 * Keeps the black hole's lasting state in step with the save. The first frame records the resting
 * sizes of the scene, reads the money, then replays growth, zoom and colours from the saved
 * levels. Later purchases run through UpdatePlayerPowerUps, which computes each new size from
 * those resting values, so the first frame must have run before it. Size changes are handed to
 * routines that move a little each frame and end on the exact target, while money changes go
 * through UpdatePlayerPoints, which also stores the total.
 */
#include "blackhole/player_controller.h"

#include <string>

#include "blackhole/tornado_visual_controller.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/singleton.h"
#include "stages/object_spawn_manager.h"
#include "state/data_controller.h"
#include "state/game_controller.h"
#include "state/save_keys.h"
#include "ui/money_indicator.h"
#include "ui/text_formatter.h"

namespace eh {

namespace {

// Background plane widening per size level, in plane scale units.
constexpr float kPlaneGrowthX = 4.66f;
constexpr float kPlaneGrowthZ = 2.33f;
// Growth and zoom last equally long, so after a load the black hole and the camera settle
// together.
constexpr float kGrowthSeconds = 0.5f;
constexpr float kZoomSeconds = 0.5f;
// World units of camera zoom per stage level.
constexpr int kZoomPerStage = 6;

}  // namespace

void PlayerController::OnCreate() { ClaimSingleton(this); }

// The order matters: resting values are taken while the scene is still untouched, and only then
// does the saved level scale anything. Captured later, they would already contain the growth and
// it would be applied twice.
void PlayerController::OnFirstFrame() {
  PreferenceStore& store = prefs();

  areaOfInfluenceCollider = GetComponent<SphereCollider>();
  blackHoleRigidBody = GetComponent<Rigidbody>();
  if (planeBg) defaultPlaneScale = planeBg->localScale;
  if (areaOfInfluenceCollider) defaultAreaOfInfluenceRadius = areaOfInfluenceCollider->radius;
  if (tornadoAreaOfInfluenceViusal) {
    defaultVisualAreaOfInfluenceScale = tornadoAreaOfInfluenceViusal->transform().localScale.x;
  }
  // The spell's widening starts from the collider's current radius and its narrowing returns to
  // defaultSpellRadius, so the collider has to begin there.
  if (spellCollider) spellCollider->radius = defaultSpellRadius;
  if (spellVisual) defaultSpellSize = spellVisual->localScale;
  maxSpellSize = Vec3(2.f * maxSpellRadius, 0.5f * maxSpellRadius, 2.f * maxSpellRadius);
  comboObstaclesCounter = 0;
  myCamera = engine().mainCamera();
  if (myCamera) defaultOrthoSize = myCamera->orthographicSize;
  spellIsOn = false;

  // Money: shown, popped and saved once at start.
  int64_t coins = 0;
  // With no saved coins the amount stays 0. Without a DataController the stored text is parsed
  // directly, and text that does not parse also leaves 0.
  if (save_keys::PlayerCoins().IsIn(store)) {
    if (DataController::instance) {
      coins = DataController::instance->GetPlayerCoins();
    } else if (auto parsed = DataController::ParseCoins(save_keys::PlayerCoins().ReadText(store))) {
      coins = *parsed;
    }
  }
  // Goes through the normal add, so the loaded amount can also open the tutorial's upgrade step,
  // just as earned money can.
  UpdatePlayerPoints(coins);
  moneyRestored_ = true;

  // A saved game: rebuild the growth and the zoom from the size level and the stage.
  const SaveKey sizeLevel = save_keys::PowerUpLevel(0);
  // Without a saved size level, the plane, camera and black hole keep the sizes set in the scene.
  if (sizeLevel.IsIn(store)) {
    const int level = sizeLevel.ReadInt(store);
    ObjectSpawnManager* stages = ObjectSpawnManager::instance.get();
    // The stage manager gets the level first, because lastUnlockedStage is read from it below for
    // the zoom.
    if (stages) stages->UpdateCurrentStage(level);
    log().Info("PLAYERLEVEL = " + std::to_string(level));
    // With the default scaleModifier of 0.1, level 3 gives g = 1.3.
    const float g = GrowthFactor(level);
    const float fl = static_cast<float>(level);
    if (planeBg) {
      // The widening is added before the multiplication: at level 3 with g = 1.3, a resting x of
      // 10 becomes 1.3 x (10 + 13.98) = 31.174.
      const Vec3 current = planeBg->localScale;
      planeBg->localScale = Vec3(g * (defaultPlaneScale.x + kPlaneGrowthX * fl), g * current.y,
                                 g * (defaultPlaneScale.z + kPlaneGrowthZ * fl));
    }
    const int stage = stages ? stages->lastUnlockedStage : 0;
    const float zoom = static_cast<float>(MulWrap32(kZoomPerStage, stage));
    // The target is built on the resting camera size: stage 2 with g = 1.3 adds 1.3 x 12 = 15.6.
    // This routine changes only the camera and the next one only the black hole, so they can run
    // side by side.
    StartRoutine(LerpCameraSizeFunctionSetupCamera(defaultOrthoSize + g * zoom, kZoomSeconds));
    StartRoutine(LerpCameraSizeFunctionSetupPlayer(kGrowthSeconds, Vec3(g)));
    if (ObjectSpawnManager::instance) ObjectSpawnManager::instance->UpdateStage();
  }

  // A missing damage level counts as 0, so the colours of level 0 are applied even in a new game.
  if (visualController) {
    const SaveKey damageLevel = save_keys::PowerUpLevel(1);
    const int damage = damageLevel.IsIn(store) ? damageLevel.ReadInt(store) : 0;
    visualController->UpdateVisualTornado(damage);
  }
}

void PlayerController::UpdatePlayerPoints(int64_t amount) {
  // Wraps like the platform's 64-bit integers instead of overflowing.
  playerPoints = static_cast<int64_t>(static_cast<uint64_t>(playerPoints) + static_cast<uint64_t>(amount));
  if (playerPointsText) playerPointsText->text = TextFormatter::PrettyPrint(playerPoints, engine().device().decimalSeparator);
  if (MoneyIndicator::instance) MoneyIndicator::instance->Pop();

  DataController* data = DataController::instance.get();
  GameController* game = GameController::instance.get();
  // The empty check must come before the read of entry 0, the price of the size upgrade. Having
  // exactly the price is enough: 50 coins meet a price of 50.
  if (data && game && data->GetTutorialPhase() == 1 && !game->powerUpMoneyValues.empty() &&
      playerPoints >= static_cast<int64_t>(game->powerUpMoneyValues[0]) && !game->tutorialIsOn) {
    game->SecondPhaseTutorial();
  }
  if (data) data->SavePlayerCoins(playerPoints);
}

// Each branch reads the level back from GameController, so powerUpLevel must already hold the new
// level when this is called. The animations are triggered before that lookup and play even without
// a GameController; an index other than 0, 1 or 2 does nothing more.
void PlayerController::UpdatePlayerPowerUps(int index) {
  if (playerUpgradeAnimator) playerUpgradeAnimator->SetTrigger("Pop");
  if (visualUpgradeTornadoAnim) visualUpgradeTornadoAnim->SetTrigger("VisualUpgradeTrigger");
  GameController* game = GameController::instance.get();
  if (!game) return;
  // A list too short for the index yields level 0, which means growth factor 1 and a bonus of 0.
  auto levelOf = [game](size_t i) { return i < game->powerUpLevel.size() ? game->powerUpLevel[i] : 0; };

  if (index == 2) {
    log().Info("Buy cash boost power up");
    // Level 3 gives 300; the value is replaced, not added to.
    game->bonusMultiplier = MulWrap32(levelOf(2), 100);
  } else if (index == 1) {
    log().Info("Buy damage boost power up");
    if (visualController) visualController->UpdateVisualTornado(levelOf(1));
  } else if (index == 0) {
    log().Info("buy increase size power up");
    if (ObjectSpawnManager::instance) ObjectSpawnManager::instance->UpdateStage();
    const int level = levelOf(0);
    const float g = GrowthFactor(level);
    const float fl = static_cast<float>(level);
    if (planeBg) {
      // Starts from the resting x and z, not the current ones, so successive purchases do not
      // compound.
      planeBg->localScale = Vec3(g * (fl * kPlaneGrowthX + defaultPlaneScale.x), g,
                                 g * (fl * kPlaneGrowthZ + defaultPlaneScale.z));
    }
    StartRoutine(LerpCameraSizeFunction(kGrowthSeconds, Vec3(g)));
    size += 1;
  }
}

// Three steps put the visual 1.5 scale units and the collider radius 6 units above their
// first-frame values. As the targets are absolute, calling this again with the same counter leads
// to the same size.
void PlayerController::UpdateAreaOfInfluence() {
  const int n = touchCounter2;
  const float s = defaultVisualAreaOfInfluenceScale + 0.5f * static_cast<float>(n);
  const float radius = defaultAreaOfInfluenceRadius + static_cast<float>(MulWrap32(2, n));
  StartRoutine(LerpFunction(Vec3(s), radius, timeToLerp));
}

void PlayerController::OnQuit() {
  // Before the first frame the money was never read from the store: writing it
  // back would replace the saved amount with 0.
  if (!moneyRestored_) return;
  if (DataController::instance) DataController::instance->SavePlayerCoins(playerPoints);
}

Routine PlayerController::LerpCameraSizeFunction(float duration, Vec3 endSize) {
  return GrowthRoutine(duration, endSize);
}

Routine PlayerController::LerpCameraSizeFunctionSetupPlayer(float duration, Vec3 endSize) {
  return GrowthRoutine(duration, endSize);
}

// Moves in a straight line from the scale found at the start: from 1.2 to 1.3 over 0.5 s, the
// scale is 1.25 after 0.25 s. A duration of 0 or less skips the loop and sets the end size at
// once.
Routine PlayerController::GrowthRoutine(float duration, Vec3 endSize) {
  float elapsed = 0.f;
  const Vec3 start = transform().localScale;
  while (elapsed < duration) {
    transform().localScale = start + (endSize - start) * Clamp01(elapsed / duration);
    elapsed += time().deltaTime();
    co_await NextFrame{};
  }
  // The last pass of the loop still has elapsed below duration, so without this line the scale
  // would stop just short of the target.
  transform().localScale = endSize;
}

// Radius and visual share one progress value and so stay in proportion. Either may be missing;
// both are tested again on each pass, since the routine gives up control between frames.
Routine PlayerController::LerpFunction(Vec3 endScaleValue, float endRadiusValue, float duration) {
  float elapsed = 0.f;
  const float startRadius = areaOfInfluenceCollider ? areaOfInfluenceCollider->radius : 0.f;
  const Vec3 startScale =
      tornadoAreaOfInfluenceViusal ? tornadoAreaOfInfluenceViusal->transform().localScale : Vec3(0.f);
  while (elapsed < duration) {
    const float t = Clamp01(elapsed / duration);
    if (areaOfInfluenceCollider) {
      areaOfInfluenceCollider->radius = startRadius + t * (endRadiusValue - startRadius);
    }
    if (tornadoAreaOfInfluenceViusal) {
      tornadoAreaOfInfluenceViusal->transform().localScale = startScale + (endScaleValue - startScale) * t;
    }
    elapsed += time().deltaTime();
    co_await NextFrame{};
  }
  if (tornadoAreaOfInfluenceViusal) tornadoAreaOfInfluenceViusal->transform().localScale = endScaleValue;
  if (areaOfInfluenceCollider) areaOfInfluenceCollider->radius = endRadiusValue;
}

Routine PlayerController::LerpCameraSizeFunctionSetupCamera(float endValue, float duration) {
  float elapsed = 0.f;
  // Without a camera the routine only waits out its time.
  const float startSize = myCamera ? myCamera->orthographicSize : endValue;
  while (elapsed < duration) {
    if (myCamera) {
      myCamera->orthographicSize = startSize + Clamp01(elapsed / duration) * (endValue - startSize);
    }
    elapsed += time().deltaTime();
    co_await NextFrame{};
  }
  if (myCamera) myCamera->orthographicSize = endValue;
}

}  // namespace eh
