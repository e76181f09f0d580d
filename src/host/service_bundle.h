// The services one run of the engine gets, put together the same way by every
// program. The back end brings the store, the wall clock, its device facts and
// any output of its own (a log that outlives the run, a real vibrator, an
// audio device's mixer); the bundle owns the rest (recorded haptics, audio with
// no device, the notification list, analytics), hands the engine its Services
// and collects what the game logged, vibrated, played and reported.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/app_bridge.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/notifications.h"
#include "platform/prefs.h"

namespace eh {

// What the game said: log and warning lines, vibrations, analytics calls, and
// the scenes that came up (a host's observer adds those). Every list holds at
// most kMaxLines entries: when one is full its older half is dropped (and
// counted), so a run of any length between dumps stays bounded.
struct EventBuffer {
  static constexpr size_t kMaxLines = 10000;
  std::vector<std::string> log;        // information lines
  std::vector<std::string> warnings;   // warning lines
  std::vector<int> vibrations;         // milliseconds
  std::vector<std::string> sounds;     // names of the sounds that started
  std::vector<std::string> analytics;  // calls by name
  std::vector<std::string> scenes;     // scenes that came up, in order
  int64_t droppedLines = 0;            // from log and warnings
  int64_t droppedEvents = 0;           // from vibrations, sounds, analytics and scenes
  void Add(const LogLine& line);
  void AddVibration(int ms);
  void AddAnalytics(std::string call);
  void AddSound(std::string name);
  void AddScene(std::string name);
  void Clear();
};

// What the back end brings to a run.
struct ServiceParts {
  PreferenceStore* store = nullptr;  // required; not owned
  Clock* clock = nullptr;            // required; not owned
  DeviceInfo device;                 // copied into the bundle
  Log* log = nullptr;                // null: the bundle's own log; else not owned
  Haptics* haptics = nullptr;        // null: the bundle's recording haptics; else not owned
  AppBridge* bridge = nullptr;       // null: the bundle's own (a clipboard in memory); else not owned
  Audio* audio = nullptr;            // null: the bundle's own, with no device; else not owned
};

class ServiceBundle {
 public:
  explicit ServiceBundle(const ServiceParts& parts);
  ServiceBundle(const ServiceBundle&) = delete;
  ServiceBundle& operator=(const ServiceBundle&) = delete;

  // The pointers an engine runs on; they stay valid as long as the bundle.
  [[nodiscard]] Services services();
  // A new engine on these services, its screen `width` x `height` pixels.
  std::unique_ptr<Engine> MakeEngine(uint64_t seed, int width, int height);

  PreferenceStore& store() { return *store_; }
  Clock& clock() { return *clock_; }
  Log& log() { return *log_; }
  DeviceInfo& device() { return device_; }
  Haptics& haptics() { return *haptics_; }
  Audio& audio() { return *audio_; }
  NotificationService& notifications() { return notifications_; }
  Analytics& analytics() { return analytics_; }
  AppBridge& bridge() { return *bridge_; }

  // Moves the lines logged, the vibrations asked for and the analytics calls
  // made since the last call into `events`.
  void DrainInto(EventBuffer& events);
  // Drops them (a program that shows them elsewhere, or nowhere).
  void Discard();

 private:
  PreferenceStore* store_;
  Clock* clock_;
  DeviceInfo device_;
  Log ownLog_;
  Log* log_;
  Haptics ownHaptics_;
  Haptics* haptics_;
  std::unique_ptr<Audio> ownAudio_;
  Audio* audio_;
  NotificationService notifications_;
  Analytics analytics_;
  AppBridge ownBridge_;
  AppBridge* bridge_;
};

}  // namespace eh
