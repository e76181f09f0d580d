// What a run of the game counts frame by frame, across restarts and Big Bangs:
// boss fights won, Big Bangs, the per-minute CSV report, and the peak of the
// engine's live counts (what leak checks of long runs read).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/game_host.h"
#include "platform/handle.h"

namespace eh {

class ObjectSpawnManager;
class GameController;

// How many engine things are alive: scene objects, their components, handle
// slots in use (objects, transforms, components, materials), routines and
// delayed calls. Without a running engine only `handles` can be non-zero.
struct LiveCounts {
  int64_t objects = 0;
  int64_t components = 0;
  int64_t handles = 0;
  int64_t routines = 0;
  int64_t invokes = 0;
  static LiveCounts Of(Engine* engine);
  void KeepMax(const LiveCounts& other);
  [[nodiscard]] nlohmann::ordered_json ToJson() const;
};

class RunStats {
 public:
  int bossesWon = 0;           // boss fights that ended in the boss's defeat
  int bigBangs = 0;            // prestige level rises
  double firstBossAt = -1;     // play seconds when the first boss fell; -1: not yet
  double firstBigBangAt = -1;  // play seconds when the first Big Bang began; -1: not yet

  // Writes the CSV header now and then one row per minute of play to `out`
  // (not owned; may be null). The last column, busy_s, counts the minute's
  // seconds of play in which some frame showed a living obstacle or alien
  // ship on screen (looked at only while a report is written).
  void SetReport(std::ostream* out);
  // Looks at the game after each frame (and notes the scenes that come up in
  // the host's events).
  void Observe(GameHost& host);
  // The largest live counts seen since the last ResetPeak (the `dump`
  // command), sampled every 30th frame; a dump adds the counts of its own
  // moment. Leak checks of long runs read them as live.peak.
  [[nodiscard]] const LiveCounts& livePeak() const { return livePeak_; }
  void NoteLive(const LiveCounts& now) { livePeak_.KeepMax(now); }
  void ResetPeak(const LiveCounts& now) { livePeak_ = now; }

 private:
  void WriteRow(GameHost& host, int64_t minute);
  void ObserveField(GameHost& host);
  void ObserveBosses(GameHost& host);
  void ObservePrestige(GameHost& host);
  const void* lastScene_ = nullptr;
  std::string lastSceneName_;
  int64_t lastFrame_ = 0;
  Ref<ObjectSpawnManager> spawner_;
  bool wasBossFight_ = false;
  Ref<GameController> game_;
  int lastPrestige_ = 0;
  bool settling_ = false;
  std::ostream* report_ = nullptr;
  int64_t nextReportFrame_ = 0;
  int64_t nextMinute_ = 1;
  int64_t fieldSecond_ = -1;  // the second of play the last frame belongs to
  bool secondBusy_ = false;   // a frame of that second showed a living target
  int64_t busySeconds_ = 0;   // such seconds in the current report minute
  LiveCounts livePeak_;
};

}  // namespace eh
