// GameController: the economy of the main scene. Owns the three upgrade levels,
// their prices, the five-step progress counters of the upgrade buttons, the cash
// bonus, the tutorial flag and the prestige level; restores them at first frame,
// keeps the buy buttons in step with the money each frame, performs purchases,
// pays rewards into the black hole's money and starts the Big Bang.
// Upgrade index: 0 size, 1 damage, 2 cash.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene.h"

namespace eh {

class PlayerController;
class UIController;
class TutorialController;

class GameController : public Component {
 public:
  static inline Ref<GameController> instance;

  std::vector<int> powerUpLevel{0, 0, 0};         // current level of each upgrade
  std::vector<int> maxPowerUpLevel;               // highest level of each upgrade
  std::vector<int> powerUpMoneyValues;            // current price of each upgrade's next level
  std::vector<int> powerupProgressValues{0, 0, 0};  // purchases since the bar last filled, 0..4
  std::vector<int> defaultPowerUpMoneyValues;     // base price of each upgrade
  float priceIncreaseFactor = 1.8f;               // price growth per level
  Ref<PlayerController> playerController;
  Ref<UIController> uiController;
  Ref<TutorialController> tutorialController;
  bool gameIsRunning = true;
  bool paused = false;        // upgrade panel opened through PauseFunction
  int bonusMultiplier = 0;    // cash bonus in percent: 100 x cash level
  bool tutorialIsOn = false;  // a tutorial step that waits for the player is on screen
  int prestigeLevel = 1;      // 1 + number of Big Bangs

  // factor^level correctly rounded to single precision (the same on every build),
  // truncated to 32 bits (+inf gives the most negative value, finite values from
  // 2^31 on give 2147483647).
  static int PriceFactor(float factor, int level);

  // Pays `points` (widened to 64 bits) into the black hole's money.
  void DestroyObstacle(int points);
  // Buys one level of upgrade `index` when the money covers its price and no boss
  // fight is on.
  void BuyPowerUp(int index);
  // Advances the five-step progress counter of upgrade `index` and stores all three.
  void IncreaseProgressValue(int index);
  // Toggles `paused`, opening or closing the upgrade panel.
  void PauseFunction();
  // Ends the tutorial step on screen and stores the next phase.
  void ManipulateTutorial();
  // Shows the tutorial's upgrade step.
  void SecondPhaseTutorial();
  // Starts BigBangRoutine on this component.
  void BigBang();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // Raises and saves the prestige level, runs the show, loads "BigBangReload" 6 s later.
  Routine BigBangRoutine();
  // Price of upgrade `index` at `level`: base price x PriceFactor (32-bit product).
  int PriceAt(int index, int level) const;
};

}  // namespace eh
