// The application around the game, as a program runs it: launches an engine on
// the store with a fresh bundle of services, runs frames, feeds touches, moves
// the wall clock, quits or is killed, and collects what the game said.
// Launch, Quit and Kill are written here once; a back end supplies the run
// itself (StartRun/EndRun), the store, the clock and the frames. The scenario
// runner plays on any GameHost: the headless one (HeadlessHost) or a window.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/service_bundle.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/notifications.h"
#include "platform/prefs.h"

namespace eh {

class GameHost {
 public:
  // The game's part of a launch: registers the scenes on the new engine and
  // loads the first one.
  using StartHook = std::function<void(Engine&)>;

  explicit GameHost(StartHook start);
  virtual ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  [[nodiscard]] virtual bool running() const = 0;
  // The running engine; null when the application is not running.
  virtual Engine* engine() = 0;

  // Starts the application from its first scene with a new engine on the store
  // (a running one is killed first).
  void Launch();
  // The application quits: quit callbacks, the store flushed, the engine gone.
  void Quit();
  // The process is killed: no callbacks, and the store falls back to what was
  // last saved to storage.
  void Kill();

  // Runs frames (touches published before each, the wall clock moving on).
  virtual void Step(int frames) = 0;
  virtual TouchTracker& touches() = 0;
  virtual PreferenceStore& store() = 0;
  // Pending notifications: the running application's, else those left by the last run.
  [[nodiscard]] const std::vector<Notification>& pendingNotifications();
  [[nodiscard]] virtual LocalDateTime Now() = 0;
  virtual void SetClock(const LocalDateTime& t) = 0;
  virtual void ShiftClock(double seconds) = 0;
  [[nodiscard]] virtual int screenWidth() const = 0;
  [[nodiscard]] virtual int screenHeight() const = 0;
  [[nodiscard]] virtual double frameDelta() const = 0;

  // The clipboard and restart requests of the running game; null when none.
  virtual AppBridge* appBridge() { return running() && bundle() ? &bundle()->bridge() : nullptr; }

  EventBuffer& events() { return events_; }
  // Frames run since the host was made, over every launch.
  [[nodiscard]] int64_t totalFrames() const { return totalFrames_; }
  [[nodiscard]] double playSeconds() const { return static_cast<double>(totalFrames_) * frameDelta(); }
  // Called after every frame (reports, statistics).
  std::function<void()> afterFrame;

 protected:
  // A new engine with a new ServiceBundle, ready for the start hook.
  virtual void StartRun() = 0;
  // The engine and the run's services are dropped (after the host took what they said).
  virtual void EndRun() = 0;
  // The store goes back to what was last saved (after a kill).
  virtual void RevertStore() = 0;
  // The running engine's services; null when not running.
  virtual ServiceBundle* bundle() = 0;
  // Collects what the run's services said into events().
  virtual void Drain();
  // After a frame: when the game asked to start again (an imported save),
  // starts it as a killed and relaunched process would: no quit callbacks,
  // the store as last flushed. True then.
  bool RestartIfAsked();

  EventBuffer events_;
  int64_t totalFrames_ = 0;

 private:
  void Stop();

  StartHook start_;
  std::vector<Notification> lastPending_;
};

}  // namespace eh
