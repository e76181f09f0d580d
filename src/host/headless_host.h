// The application on the headless back end: a fixed frame delta, the store in
// memory or in a file, a manual wall clock that keeps running while the
// application is closed. horizon-sim and the simulator's tests run on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "host/game_host.h"

namespace eh {

struct HostConfig {
  uint64_t seed = 1;
  int fps = 60;
  int screenWidth = 1080;
  int screenHeight = 1920;
  LocalDateTime clock{2025, 1, 1, 12, 0, 0};
  int memoryMB = 4096;
  std::string separator = ".";
  std::string version = "1.0";
  std::string storePath;  // empty: a store in memory
  // Puts the game on each new engine (registers its scenes, loads the first);
  // GameStart(data) for the game's own scenes.
  GameHost::StartHook start;
  // Set: every run's mixed sound, frame by frame (HeadlessOptions::audioOut).
  std::function<void(std::span<const float>)> audioOut;
};

class HeadlessHost : public GameHost {
 public:
  explicit HeadlessHost(HostConfig config);
  ~HeadlessHost() override;

  bool running() const override { return platform_ != nullptr; }
  Engine* engine() override { return platform_ ? &platform_->engine() : nullptr; }
  void Step(int frames) override;
  TouchTracker& touches() override { return platform_ ? platform_->touches() : idleTouches_; }
  PreferenceStore& store() override { return *store_; }
  LocalDateTime Now() override;
  void SetClock(const LocalDateTime& t) override;
  void ShiftClock(double seconds) override;
  int screenWidth() const override { return config_.screenWidth; }
  int screenHeight() const override { return config_.screenHeight; }
  double frameDelta() const override { return 1.0 / config_.fps; }

  HeadlessPlatform* platform() { return platform_.get(); }
  // The clipboard every run shares (the simulator's stand-in for the system's).
  AppBridge* appBridge() override { return &bridge_; }
  const HostConfig& config() const { return config_; }

 protected:
  void StartRun() override;
  void EndRun() override;
  void RevertStore() override;
  ServiceBundle* bundle() override { return platform_ ? &platform_->services() : nullptr; }
  void Drain() override;

 private:
  void OpenStore();

  HostConfig config_;
  Log storeLog_;  // the store's warnings while no application runs
  std::unique_ptr<PreferenceStore> store_;
  std::unique_ptr<HeadlessPlatform> platform_;
  AppBridge bridge_;
  TouchTracker idleTouches_;
  LocalDateTime idleClock_;
};

}  // namespace eh
