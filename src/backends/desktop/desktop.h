// Desktop back end (Linux; SDL2 window, OpenGL ES 2.0 context, GL renderer).
// Supports: one portrait window (resizable, high-DPI), mouse as finger 0 and
// real touches, keys, pause on focus loss or minimise, quit on close, the save
// file in the user's data folder, vsync capped at 60 fps, screenshots, and
// playing a horizon-sim scenario in the window (it is a sim::GameHost).
// Limitations: haptics and notifications are recorded, not delivered.
#pragma once

#include <functional>
#include <string>

#include "backends/desktop/flags.h"
#include "platform/engine.h"

namespace eh::desktop {

struct DesktopConfig {
  Flags flags;
  std::string fontPath;                        // TrueType font for the interface
  std::function<void(Engine&)> registerScenes;  // on every new engine
  std::string firstScene = "First";
};

// Opens the window and plays until it is closed (or the scenario / screenshot
// is done). Returns the process exit status: 0 done, 1 no display or a failed
// scenario, 3 a GL or file failure.
int RunDesktop(const DesktopConfig& config);

}  // namespace eh::desktop
