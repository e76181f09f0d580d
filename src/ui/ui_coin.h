// UICoin: one flying bonus coin. It drifts to a spot near where it appeared,
// then, once sent, flies to the money counter in 0.8 s, shrinking over the last
// part, and pays its value on arrival. Positions are interface positions in
// canvas units (the pivot of the object's UIRect; objects without one use the
// world x, y of their transform).
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace eh {

class UICoin : public Component {
 public:
  bool canGoToUI = false;      // sent to the money counter
  bool canShrink = false;      // three quarters of the flight covered
  Vec2 initialPos{0.f};        // where the flight starts
  float posLerpTime = 0.f;     // flight progress
  float scaleLerpTime = 0.f;   // shrink progress
  int64_t value = 0;           // money paid on arrival
  Vec2 spawnPosition{0.f};     // drift target before it is sent; first frame
  Vec2 initialScale{1.f};      // scale when shrinking starts

  // Sends the coin to the money counter from where it is now.
  void GoToUI();

  // Interface position of an object, and moving an object to one.
  static Vec2 InterfacePosition(const Object& obj);
  static void SetInterfacePosition(Object& obj, Vec2 position);

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool paid_ = false;
};

}  // namespace eh
