// The state of a running game as one JSON object (what `dump` prints and
// `expect` reads), and the run statistics the simulator keeps frame by frame
// (boss fights won, Big Bangs, the per-minute CSV report).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/handle.h"
#include "sim/host.h"
#include "sim/json_path.h"

namespace eh {
class ObjectSpawnManager;
class GameController;
}  // namespace eh

namespace eh::sim {

// How many engine things are alive: scene objects, their components, handle
// slots in use (objects, transforms, components, materials), routines and
// delayed calls. Without a running application only `handles` can be non-zero.
struct LiveCounts {
  int64_t objects = 0;
  int64_t components = 0;
  int64_t handles = 0;
  int64_t routines = 0;
  int64_t invokes = 0;
  static LiveCounts Of(GameHost& host);
  void KeepMax(const LiveCounts& other);
  [[nodiscard]] Json ToJson() const;
};

// Counted over the whole simulator run, across restarts and Big Bangs.
class SimStats {
 public:
  int bossesWon = 0;           // boss fights that ended in the boss's defeat
  int bigBangs = 0;            // prestige level rises
  double firstBossAt = -1;     // play seconds when the first boss fell; -1: not yet
  double firstBigBangAt = -1;  // play seconds when the first Big Bang began; -1: not yet

  // Writes the CSV header now and then one row per minute of play to `out`
  // (not owned; may be null).
  void SetReport(std::ostream* out);
  // Looks at the game after each frame.
  void Observe(GameHost& host);
  // The largest live counts seen since the last ResetPeak (the `dump`
  // command), sampled every 30th frame; a dump adds the counts of its own
  // moment. Leak checks of long runs read them as live.peak.
  [[nodiscard]] const LiveCounts& livePeak() const { return livePeak_; }
  void NoteLive(const LiveCounts& now) { livePeak_.KeepMax(now); }
  void ResetPeak(const LiveCounts& now) { livePeak_ = now; }

 private:
  void WriteRow(GameHost& host, int64_t minute);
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
  LiveCounts livePeak_;
};

// The whole dump: scene, economy, tutorial, stage, live objects, camera,
// buttons, labels, store, events since the last dump, notifications, stats,
// live engine counts (now and their peak since the last dump).
// Positions are rounded to 0.01 and times to 0.001 so that dumps read well
// and stay the same for a seed.
Json BuildDump(GameHost& host, const SimStats& stats);

}  // namespace eh::sim
