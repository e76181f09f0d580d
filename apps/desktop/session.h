// The desktop program's recorded sessions: --record writes the session as a
// horizon-sim scenario (and the final dump beside it); --replay plays one in
// the window on a store in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/desktop/desktop.h"
#include "host/game_start.h"
#include "host/run_stats.h"
#include "sim/scenario.h"

namespace eh::desktop {

// Reads a recording for --replay: its commands become the window's script and
// its options the seed, screen, clock, device facts, data overrides and the
// store at the start. False with the message printed (file and line).
bool SetUpReplay(const std::string& path, DesktopConfig* config, DataOverrides* overrides,
                 std::vector<sim::Command>* commands);

class SessionRecording;

// Wires a recorder onto the window for --record. The returned object must
// outlive RunDesktop.
std::shared_ptr<SessionRecording> SetUpRecording(DesktopConfig* config);

// A scripted run (--scenario) already counts the run's statistics: the
// recording's final dump uses those instead of counting a second time.
void UseScriptStats(SessionRecording& recording, RunStats* stats);

}  // namespace eh::desktop
