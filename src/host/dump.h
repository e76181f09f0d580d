// The state of a running game as one JSON object: what the simulator's `dump`
// prints and `expect` reads, and what the web page's window.ehState() returns.
// Scene, economy, tutorial, stage, live objects, camera, buttons, labels,
// store, events since the last dump, notifications, run statistics and live
// engine counts (now and their peak since the last dump). Positions are
// rounded to 0.01 and times to 0.001 so that dumps read well and stay the same
// for a seed.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "host/game_host.h"
#include "host/run_stats.h"

namespace eh {

using DumpJson = nlohmann::ordered_json;

// Where the dump's values come from.
struct DumpSource {
  Engine* engine = nullptr;          // null: the application is not running
  PreferenceStore* store = nullptr;  // required
  LocalDateTime now;                 // the wall clock
  double playSeconds = 0;            // game seconds over every start
  const EventBuffer* events = nullptr;                       // null: none
  const std::vector<Notification>* notifications = nullptr;  // null: none
  // A host's view: its engine, store, clock, events and pending notifications.
  static DumpSource Of(GameHost& host);
  // A running engine's own services (a program with no host around it).
  static DumpSource OfEngine(Engine& engine);
};

struct DumpOptions {
  // Adds "screen": the screen's size and, in screen pixels from the
  // bottom-left corner, the living obstacles and the named buttons' rectangles
  // (for a driver that plays by touch).
  bool screen = false;
};

DumpJson BuildDump(const DumpSource& source, const RunStats& stats, const DumpOptions& options = {});
inline DumpJson BuildDump(GameHost& host, const RunStats& stats) { return BuildDump(DumpSource::Of(host), stats); }

}  // namespace eh
