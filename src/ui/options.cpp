#include "ui/options.h"

#include "obstacles/material_optimizer.h"
#include "platform/engine.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/prefs.h"

namespace eh {

namespace {
constexpr const char* kQualityKey = "qualityLevel";
constexpr const char* kHapticsKey = "isHapticsEnabled";
constexpr const char* kCheckedKey = "hasCheckedPerformance";
}  // namespace

void Options::OnCreate() {
  if (instance && instance.get() != this) {
    scene().Destroy(&object());
    return;
  }
  instance = this;

  PreferenceStore& store = prefs();
  qualityLevel = store.GetInt(kQualityKey, 1);
  isHapticsEnabled = store.GetInt(kHapticsKey, 1) == 1;

  // First run on this installation: small devices start in low quality.
  if (store.GetInt(kCheckedKey, 0) == 0) {
    if (engine().device().systemMemoryMB < kLowMemoryThresholdMB) {
      qualityLevel = 0;
      UpdateQualityButton();
      RefreshMaterialSwitchers();
      store.SetInt(kQualityKey, 0);
      store.Save();
    }
    store.SetInt(kCheckedKey, 1);
    store.Save();
  }

  UpdateHapticsButton();
  UpdateQualityButton();
}

void Options::PressedQualityButton() {
  qualityLevel = qualityLevel == 1 ? 0 : 1;
  UpdateQualityButton();
  RefreshMaterialSwitchers();
  prefs().SetInt(kQualityKey, qualityLevel);
  prefs().Save();
}

void Options::PressedHapticsButton() {
  isHapticsEnabled = !isHapticsEnabled;
  prefs().SetInt(kHapticsKey, isHapticsEnabled ? 1 : 0);
  UpdateHapticsButton();
  prefs().Save();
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
