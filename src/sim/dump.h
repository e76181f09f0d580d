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
};

// The whole dump: scene, economy, tutorial, stage, live objects, camera,
// buttons, labels, store, events since the last dump, notifications, stats.
// Positions are rounded to 0.01 and times to 0.001 so that dumps read well
// and stay the same for a seed.
Json BuildDump(GameHost& host, const SimStats& stats);

}  // namespace eh::sim
