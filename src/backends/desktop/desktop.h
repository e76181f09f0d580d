// Desktop back end (Linux; SDL2 window, OpenGL ES 2.0 context, GL renderer).
// Supports: one portrait window (resizable, high-DPI), mouse as finger 0 and
// real touches, keys, pause on focus loss or minimise, quit on close, the save
// file in the user's data folder, vsync capped at 60 fps, screenshots, and
// playing a scripted run in the window (the application is a GameHost, so the
// program can put the scenario runner on it).
// Limitations: haptics and notifications are recorded, not delivered.
// What is the game's comes in through DesktopHooks.
#pragma once

#include <functional>
#include <string>

#include "backends/desktop/flags.h"
#include "host/game_host.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"

namespace eh::desktop {

struct DesktopHooks {
  // Registers the scenes on every new engine and loads the first one.
  GameHost::StartHook start;
  // True when the game draws in low quality; null: high quality.
  std::function<bool()> lowQuality;
  // After every frame of the engine (settings the program applies once the game is up).
  std::function<void(Engine&)> frameDone;
  // Plays the --scenario on the window's host and returns its exit status;
  // null: nothing to play. With --scenario or --screenshot the run is
  // scripted: fixed frame delta, a manual wall clock, no vsync, the real
  // input ignored, and the save in memory unless --data-dir names a folder.
  std::function<int(GameHost&)> script;

  // Before the first launch (the store is open, the clock set): a program can
  // set the clock, fill the store or note what a recording starts from.
  std::function<void(GameHost&)> beforeLaunch;
  // Watching a session (--record): the input each frame is about to run with;
  // after each frame (counted, its events drained); the wall clock's jumps; the
  // end of the session, before the application quits.
  std::function<void(GameHost&, const Input&)> frameInput;
  std::function<void(GameHost&)> frameObserved;
  std::function<void(GameHost&, double seconds)> clockShifted;
  std::function<void(GameHost&, const LocalDateTime&)> clockSet;
  std::function<void(GameHost&)> sessionEnd;
};

struct DesktopConfig {
  Flags flags;
  std::string fontPath;  // TrueType font for the interface
  DesktopHooks hooks;
  // Real play in frames of exactly 1/60 s of game time, with a wall clock that
  // starts at the minute and moves with game time (and by the real time spent
  // in the background): what a recording needs to replay the same.
  bool fixedStep = false;
  // The save lives in memory and the player's file is never touched (a replay).
  bool memoryStore = false;
  // Device facts; 0 or empty: the machine's own.
  int memoryMB = 0;
  std::string decimalSeparator;
  std::string appVersion;
};

// Opens the window and plays until it is closed (or the script / screenshot
// is done). Returns the process exit status: 0 done, 1 no display or a failed
// script, 3 a GL failure, no data folder at all (no HOME) or an unwritable
// screenshot. A data folder that can't be made, or a save another program
// holds, plays on in memory and the game shows why.
int RunDesktop(const DesktopConfig& config);

// Every warning logged from now on goes to standard error as "[warning] text".
void SendWarningsToStderr(Log* log);

}  // namespace eh::desktop
