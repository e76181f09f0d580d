/*
 * Keeps the quality, haptics and sound settings in memory and mirrors them in the preference
 * store. Creation loads them, may lower the quality once, then brings labels and audio into line.
 * Each button handler flips its value, applies it and saves it at once, so nothing waits for the
 * screen to close.
 */
#include "ui/options.h"

#include "obstacles/material_optimizer.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/prefs.h"
#include "platform/singleton.h"
#include "state/save_keys.h"

namespace eh {

void Options::OnCreate() {
  // An instance that fails to claim the slot stops here and touches neither the settings nor the
  // audio.
  if (!ClaimSingleton(this)) return;

  PreferenceStore& store = prefs();
  qualityLevel = save_keys::QualityLevel().ReadInt(store);
  // Only a stored 1 means on; any other number reads as off.
  isHapticsEnabled = save_keys::HapticsEnabled().ReadInt(store) == 1;
  isSoundEnabled = save_keys::SoundEnabled().ReadInt(store) == 1;

  // First run on this installation: small devices start in low quality.
  if (save_keys::HasCheckedPerformance().ReadInt(store) == 0) {
    // Strictly less: 1999 MB starts in low quality, 2000 MB does not.
    if (engine().device().systemMemoryMB < kLowMemoryThresholdMB) {
      qualityLevel = 0;
      UpdateQualityButton();
      RefreshMaterialSwitchers();
      save_keys::QualityLevel().WriteInt(store, 0);
      store.Save();
    }
    // Written whatever the memory size, so a player who later picks high quality on a small device
    // keeps it at the next start.
    save_keys::HasCheckedPerformance().WriteInt(store, 1);
    store.Save();
  }

  UpdateHapticsButton();
  UpdateQualityButton();
  UpdateSoundButton();
  engine().audio().SetEnabled(isSoundEnabled);
  // The quiet space loop plays under the whole game (a second start changes nothing).
  engine().audio().Loop("ambient");
}

void Options::PressedQualityButton() {
  // Any value other than 1 goes to 1, matching the label, which shows "LOW" for all of those. The
  // new level must be set before the refresh, which applies the current one.
  qualityLevel = qualityLevel == 1 ? 0 : 1;
  UpdateQualityButton();
  RefreshMaterialSwitchers();
  save_keys::QualityLevel().WriteInt(prefs(), qualityLevel);
  prefs().Save();
}

void Options::PressedHapticsButton() {
  isHapticsEnabled = !isHapticsEnabled;
  save_keys::HapticsEnabled().WriteInt(prefs(), isHapticsEnabled ? 1 : 0);
  UpdateHapticsButton();
  prefs().Save();
}

void Options::PressedSoundButton() {
  isSoundEnabled = !isSoundEnabled;
  save_keys::SoundEnabled().WriteInt(prefs(), isSoundEnabled ? 1 : 0);
  engine().audio().SetEnabled(isSoundEnabled);
  UpdateSoundButton();
  prefs().Save();
}

void Options::UpdateSoundButton() {
  if (soundText) soundText->text = isSoundEnabled ? "ON" : "OFF";
}

void Options::UpdateQualityButton() {
  if (qualityText) qualityText->text = qualityLevel == 1 ? "HIGH" : "LOW";
}

void Options::UpdateHapticsButton() {
  if (hapticsText) hapticsText->text = isHapticsEnabled ? "ON" : "OFF";
}

void Options::Vibrate(Engine& engine, int milliseconds) {
  // Without an options screen nothing has switched haptics off: vibrate.
  if (instance && !instance->isHapticsEnabled) return;
  engine.haptics().Vibrate(milliseconds);
}

void Options::RefreshMaterialSwitchers() {
  for (MaterialOptimizer* m : scene().FindAll<MaterialOptimizer>(true)) m->UpdateMaterial();
}

}  // namespace eh
