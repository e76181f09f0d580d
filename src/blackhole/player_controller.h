// PlayerController: the black hole. Holds the player's money and shows it,
// applies each upgrade purchase (growth of the black hole and the background
// plane, colours, cash bonus), restores all of this at first frame from the
// saved state, eases the camera zoom and the area of influence, and turns the
// first finger on the screen into hits on space objects (player_touch.cpp).
// Growth factor of a size level L: 1 + scaleModifier x L (single precision).
#pragma once

#include <cstdint>

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class TornadoVisualController;

class PlayerController : public Component {
 public:
  static inline Ref<PlayerController> instance;

  Ref<Text> playerPointsText;                  // HUD text that shows the money
  int64_t playerPoints = 0;                    // the player's money
  int size = 1;                                // +1 per size purchase; not restored
  float maxSpellRadius = 0.f;                  // end radius of the spell capsule
  int comboObstaclesCounter = 0;               // combo hits counted so far
  float defaultSpellRadius = 0.f;              // resting radius of the spell capsule
  float defaultAreaOfInfluenceRadius = 0.f;    // taken at first frame
  float defaultVisualAreaOfInfluenceScale = 0.f;  // taken at first frame
  Vec3 defaultPlaneScale{1.f};                 // taken at first frame
  Ref<Object> tornadoAreaOfInfluenceViusal;    // visual of the area of influence
  Ref<CapsuleCollider> spellCollider;
  Ref<Transform> spellVisual;
  Ref<Transform> tornadoCenter;                // the black hole's centre
  Ref<Animator> playerUpgradeAnimator;         // "Pop" at every purchase
  Ref<SphereCollider> areaOfInfluenceCollider; // on the black hole's own object; first frame
  Ref<Camera> myCamera;                        // the main camera; first frame
  Vec3 defaultSpellSize{1.f};                  // first frame
  Vec3 maxSpellSize{1.f};                      // first frame: (2r, 0.5r, 2r)
  bool spellIsOn = false;
  int touchCounter2 = 0;                       // steps UpdateAreaOfInfluence grows by
  float timeToLerp = 1.f;                      // seconds of the area-of-influence ease
  float scaleModifier = 0.1f;                  // growth per size level
  Ref<TornadoVisualController> visualController;
  Ref<Animator> visualUpgradeTornadoAnim;      // "VisualUpgradeTrigger" at every purchase
  Ref<Transform> planeBg;                      // background plane, widened with the size level
  Ref<Rigidbody> blackHoleRigidBody;           // on the black hole's own object; first frame
  float defaultOrthoSize = 0.f;                // camera size at first frame; base of every zoom
  Ref<Transform> blackHoleBigBangAnimator;     // scaled by the Big Bang show
  Ref<Transform> blackHoleBossAnimator;        // shrinks during a boss fight
  Vec3 touchingPos{0.f};                       // world point of the last touch hit

  // Growth factor of size level `level`.
  float GrowthFactor(int level) const { return scaleModifier * static_cast<float>(level) + 1.f; }

  // Adds `amount` (negative to pay) to the money, shows it, pops the counter,
  // may open the tutorial's upgrade step, and stores the money.
  void UpdatePlayerPoints(int64_t amount);
  // Applies the effect of the level just bought for upgrade `index`.
  void UpdatePlayerPowerUps(int index);
  // Eases the area of influence to touchCounter2 steps above its first-frame size.
  void UpdateAreaOfInfluence();
  // Eases the camera's orthographic size to `endValue` over `duration` seconds.
  // Launch on this component.
  Routine LerpCameraSizeFunctionSetupCamera(float endValue, float duration);

  // Touch handling, spell and combo (player_touch.cpp).
  // Fires the spell: the capsule widens for 2 s (collider on), then narrows for 2 s.
  void SpellFunction();
  // The spell's two-phase ease of the capsule radius and visual.
  Routine LerpSpellRadiusFunction(float endValue, float duration);
  // Combo watcher: every 0.5 s ends the combo, fires the spell at 50, or watches on.
  // Launch on this component when combo counting begins.
  Routine ControlComboTime();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;  // player_touch.cpp
  void OnQuit() override;

 private:
  bool moneyRestored_ = false;  // set once the first frame has read the stored money
  // Growth routines (identical): ease the black hole's local scale to `endSize`.
  Routine LerpCameraSizeFunction(float duration, Vec3 endSize);
  Routine LerpCameraSizeFunctionSetupPlayer(float duration, Vec3 endSize);
  Routine GrowthRoutine(float duration, Vec3 endSize);
  // Area-of-influence routine.
  Routine LerpFunction(Vec3 endScaleValue, float endRadiusValue, float duration);
};

}  // namespace eh
