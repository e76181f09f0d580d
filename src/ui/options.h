// The options screen: render quality ("HIGH"/"LOW") and haptics ("ON"/"OFF"),
// kept in the preference store, plus the game's single vibrate request.
// Must be created before every MaterialOptimizer of the scene (they read
// `qualityLevel` when they are created).
#pragma once

#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class Engine;

class Options : public Component {
 public:
  static inline Ref<Options> instance;

  bool isHapticsEnabled = true;  // vibration allowed
  int qualityLevel = 1;          // 1 = high quality, 0 = low quality
  Ref<Text> qualityText;         // label of the quality button
  Ref<Text> hapticsText;         // label of the haptics button
  bool isSoundEnabled = true;    // sound heard
  Ref<Text> soundText;           // label of the sound button

  // Devices with less memory than this start in low quality on their first run.
  static constexpr int kLowMemoryThresholdMB = 2000;

  // Reads the stored settings and, once per installation, lowers quality on a
  // device with little memory.
  void OnCreate() override;

  // Click handlers of the two toggle buttons.
  void PressedQualityButton();
  void PressedHapticsButton();
  void PressedSoundButton();
  // Refresh the button labels.
  void UpdateQualityButton();
  void UpdateHapticsButton();
  void UpdateSoundButton();

  // The game's one vibration request: asks the haptics service for `milliseconds`
  // unless haptics are switched off. With no live Options it vibrates.
  static void Vibrate(Engine& engine, int milliseconds);

 private:
  // Tells every material switcher in the scene to apply the current quality.
  void RefreshMaterialSwitchers();
};

}  // namespace eh
