// Headless back end: an engine with a fixed frame delta, scripted touches, an
// in-memory (or file) store, a captured log, a manual wall clock that advances
// by each frame's real delta (like a device clock, it ignores timeScale), and
// recorded haptics, sounds, notifications and analytics. Audio has no device
// here: the mixer moves on with the frames, so voices end as they would when
// heard; or, for listening to a run, each frame's output goes to `audioOut`.
// Every test and the simulator run the game on it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "host/service_bundle.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/notifications.h"
#include "platform/prefs.h"

namespace eh {

struct HeadlessOptions {
  uint64_t seed = 1;
  double frameDelta = 1.0 / 60.0;   // seconds per frame
  int screenWidth = 1080;           // pixels
  int screenHeight = 1920;
  LocalDateTime clockStart{2025, 1, 1, 12, 0, 0};
  // Store: null means a fresh in-memory store; otherwise the given store is used (not owned).
  PreferenceStore* store = nullptr;
  // Clipboard and restart requests: null means the run's own; otherwise not owned.
  AppBridge* bridge = nullptr;
  // Set: each frame's mixed output (interleaved stereo at 48 kHz), as a device would get it.
  std::function<void(std::span<const float>)> audioOut;
};

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(HeadlessOptions options = {});
  ~HeadlessPlatform();

  Engine& engine() { return *engine_; }
  PreferenceStore& store() { return *store_; }
  Log& log() { return services_->log(); }
  ManualClock& clock() { return clock_; }
  DeviceInfo& device() { return services_->device(); }
  Haptics& haptics() { return services_->haptics(); }
  Audio& audio() { return services_->audio(); }
  NotificationService& notifications() { return services_->notifications(); }
  Analytics& analytics() { return services_->analytics(); }
  ServiceBundle& services() { return *services_; }
  TouchTracker& touches() { return touches_; }
  const HeadlessOptions& options() const { return options_; }

  // Runs `frames` frames of options.frameDelta each; touches are published
  // before every frame and the wall clock advances by frameDelta after it.
  void Step(int frames = 1);
  // Runs frames until `seconds` of frame time have passed.
  void StepSeconds(double seconds);

  // Screen pixel (from the bottom-left) over world point (x, 0, z) through the main camera.
  Vec2 WorldToScreen(float x, float z);

 private:
  HeadlessOptions options_;
  std::unique_ptr<PreferenceStore> ownedStore_;
  PreferenceStore* store_;
  ManualClock clock_;
  std::unique_ptr<ServiceBundle> services_;
  TouchTracker touches_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace eh
