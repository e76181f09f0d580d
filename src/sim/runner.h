// Plays a parsed scenario (and bots) on a GameHost: runs frames, feeds
// touches, presses named buttons, moves the clock, edits the store, prints
// dumps and checks expectations.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/dump.h"
#include "host/game_host.h"
#include "host/run_stats.h"
#include "sim/json_path.h"
#include "sim/scenario.h"

namespace eh::sim {

class ScenarioRunner {
 public:
  // Dumps and bot summaries go to `out`, failures to `err`. `sourceName`
  // prefixes failure messages ("turn.scn:12: ...").
  ScenarioRunner(GameHost& host, std::ostream& out, std::ostream& err, std::string sourceName = "scenario");
  ~ScenarioRunner();

  RunStats& stats() { return stats_; }

  // Runs the commands in order. 0 when every line passed; 1 at the first
  // failing line (an expectation that does not hold, an unknown path, a button
  // that cannot be pressed, a command the application's state does not allow).
  int Run(const std::vector<Command>& commands);
  // Lets a bot play for `seconds` of game time and prints its summary line.
  // 1 (with a message) when the application is not running or is paused.
  int RunBot(std::string_view name, double seconds);

 private:
  bool Exec(const Command& c, std::string* error);
  bool ExecInput(const Command& c, std::string* error);
  bool ExecLifecycle(const Command& c, std::string* error);
  bool ExecTestAid(const Command& c, std::string* error);
  // export, import, clipboard (save_commands.cpp).
  bool ExecSaveCode(const Command& c, std::string* error);
  void TapAt(Vec2 p);
  void Swipe(Vec2 from, Vec2 to, double seconds);
  void HoldWorld(float x, float z, double seconds);
  bool NeedRunning(const Command& c, std::string* error);
  bool Press(const std::string& name, std::string* error);
  bool Expect(const Command& c, std::string* error);
  bool Bot(std::string_view name, double seconds, std::string* error);
  void Frames(int64_t n);
  int64_t FramesFor(double seconds) const;
  Vec2 WorldPoint(float x, float z);
  // The world x and z of the dumped object at `path` (like obstacles.0).
  bool WorldOf(const std::string& path, float* x, float* z, std::string* error);

  GameHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  std::string sourceName_;
  RunStats stats_;
};

}  // namespace eh::sim
