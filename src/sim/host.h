// The application around the game as the simulator sees it: something that
// launches the engine on a store, runs frames, feeds touches, moves the wall
// clock, quits, and collects what the game logged, vibrated and reported.
// HeadlessHost runs it on the headless back end; a windowed program can
// implement GameHost to play a scenario on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/notifications.h"
#include "platform/prefs.h"

namespace eh::sim {

// What the game said since the last dump.
struct EventBuffer {
  static constexpr size_t kMaxLines = 10000;  // older lines are dropped first
  std::vector<std::string> log;       // information lines
  std::vector<std::string> warnings;  // warning lines
  std::vector<int> vibrations;        // milliseconds
  std::vector<std::string> analytics; // calls by name
  std::vector<std::string> scenes;    // scenes that came up, in order
  int64_t droppedLines = 0;
  void Add(const LogLine& line);
  void Clear();
};

class GameHost {
 public:
  virtual ~GameHost();

  [[nodiscard]] virtual bool running() const = 0;
  // The running engine; null when the application is not running.
  virtual Engine* engine() = 0;
  // Starts the application from its first scene with a new engine on the store.
  virtual void Launch() = 0;
  // The application quits: quit callbacks, the store flushed, the engine gone.
  virtual void Quit() = 0;
  // The process is killed: no callbacks, and the store falls back to what was
  // last saved to storage.
  virtual void Kill() = 0;
  // Runs frames (touches published before each, the wall clock moving on).
  virtual void Step(int frames) = 0;
  virtual TouchTracker& touches() = 0;
  virtual PreferenceStore& store() = 0;
  // Pending notifications: the running application's, else those left by the last run.
  [[nodiscard]] virtual const std::vector<Notification>& pendingNotifications() = 0;
  [[nodiscard]] virtual LocalDateTime Now() = 0;
  virtual void SetClock(const LocalDateTime& t) = 0;
  virtual void ShiftClock(double seconds) = 0;
  [[nodiscard]] virtual int screenWidth() const = 0;
  [[nodiscard]] virtual int screenHeight() const = 0;
  [[nodiscard]] virtual double frameDelta() const = 0;

  EventBuffer& events() { return events_; }
  // Frames run since the host was made, over every launch.
  [[nodiscard]] int64_t totalFrames() const { return totalFrames_; }
  [[nodiscard]] double playSeconds() const { return static_cast<double>(totalFrames_) * frameDelta(); }
  // Called after every frame (reports, statistics).
  std::function<void()> afterFrame;

 protected:
  EventBuffer events_;
  int64_t totalFrames_ = 0;
};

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
  // Registers the scenes on each new engine; then `firstScene` is loaded.
  std::function<void(Engine&)> registerScenes;
  std::string firstScene = "First";
};

class HeadlessHost : public GameHost {
 public:
  explicit HeadlessHost(HostConfig config);
  ~HeadlessHost() override;

  bool running() const override { return platform_ != nullptr; }
  Engine* engine() override { return platform_ ? &platform_->engine() : nullptr; }
  void Launch() override;
  void Quit() override;
  void Kill() override;
  void Step(int frames) override;
  TouchTracker& touches() override { return platform_ ? platform_->touches() : idleTouches_; }
  PreferenceStore& store() override { return *store_; }
  const std::vector<Notification>& pendingNotifications() override;
  LocalDateTime Now() override;
  void SetClock(const LocalDateTime& t) override;
  void ShiftClock(double seconds) override;
  int screenWidth() const override { return config_.screenWidth; }
  int screenHeight() const override { return config_.screenHeight; }
  double frameDelta() const override { return 1.0 / config_.fps; }

  HeadlessPlatform* platform() { return platform_.get(); }
  const HostConfig& config() const { return config_; }

 private:
  void Drain();
  void Stop();
  void OpenStore();

  HostConfig config_;
  Log storeLog_;  // the store's warnings while no application runs
  std::unique_ptr<PreferenceStore> store_;
  std::unique_ptr<HeadlessPlatform> platform_;
  TouchTracker idleTouches_;
  LocalDateTime idleClock_;
  std::vector<Notification> lastPending_;
};

}  // namespace eh::sim
