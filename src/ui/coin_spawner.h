// CoinSpawner: the cash bonus of a filled upgrade bar. Ten coins appear at the
// button, are sent one by one to the money counter (each paying its value on
// arrival), and then the bonus text shows half the next price.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace eh {

class CoinSpawner : public Component {
 public:
  static inline Ref<CoinSpawner> instance;

  static constexpr int kCoinCount = 10;

  const ObjectTemplate* coinPrefab = nullptr;  // an interface image with a UICoin

  // The coin routine for upgrade button `buttonIndex`; launch on the coin spawner.
  Routine SpawnCoinsFromUpgradeButtonRoutine(int buttonIndex);
  // Starts SpawnCoinsFromUpgradeButtonRoutine on this component.
  void SpawnCoinsFromUpgradeButton(int buttonIndex);

  // Value of each coin and of the bonus text for a price (single precision, truncated).
  static int64_t CoinValue(int price);
  static int64_t BonusValue(int price);

  void OnCreate() override;
};

}  // namespace eh
