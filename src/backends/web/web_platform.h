// Web back end (Emscripten 3.1.6, emscripten/html5.h): runs the engine in a
// browser page on a canvas that fills the page's safe area.
//   - WebGL 2 context (WebGL 1 when 2 is missing) drawn by the shared GL ES 2
//     renderer; the drawing buffer is the canvas's CSS size x devicePixelRatio,
//     the ratio capped by the render quality. A lost context is rebuilt when
//     the browser restores it; if that fails the page reloads (the save is kept).
//   - Touches with their ids, the mouse as finger 0, in drawing-buffer pixels
//     from the bottom-left corner; keys by name.
//   - The preference store in localStorage (WebStore), persistent storage
//     requested once; vibration through navigator.vibrate; the real local
//     clock; notifications kept in the headless service's pending list (the
//     web has no scheduler for them).
//   - Sound through Web Audio from the first touch on (web_audio.h).
//   - Lifecycle: the page hidden = Pause(true), sound suspended and the frame
//     loop stops; visible again = Pause(false); pagehide = Quit().
//   - For tests and tools, on window: ehReady (true once the first frame is
//     drawn), ehFirstFrameMs (ms after navigation), ehFrames (frames drawn),
//     ehState() (the state hook's JSON, parsed: the program gives the
//     simulator's dump), ehWorldToScreen(x, z) and
//     ehCanvasToPage(px, py) (page CSS pixels), ehError (why the start failed),
//     ehRecording() (the recording hook's text).
//   - The save code's export and import (WebBridge): the Clipboard API, a
//     download of the code as a file, and a text field over the canvas for
//     selecting or pasting a code; after an import the page reloads from the
//     save it wrote, without quit callbacks.
//   - The console gets warnings; information lines too with "?log" in the address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/input.h"

namespace eh {
class ServiceBundle;
}

namespace eh::web {

struct WebOptions {
  std::string canvasSelector = "#canvas";
  std::string storeKey = "eventhorizon.store";
  // The TrueType font (bytes built into the program, kept for as long as the page
  // runs); null: no text.
  const uint8_t* fontData = nullptr;
  size_t fontSize = 0;
  // Frames of exactly 1/60 s of game time and a wall clock that starts at the
  // minute and moves with game time (and by the time the page spent hidden):
  // what a recorded session needs to replay the same. The seed is then `seed`.
  bool fixedStep = false;
  uint64_t seed = 0;
};

struct WebHooks {
  // Registers the scenes on the new engine and loads the first one; false with
  // a message stops the start (the message is shown on the page).
  std::function<bool(Engine&, std::string* error)> start;
  // The current render quality (1 high, 0 low); null: high.
  std::function<int(Engine&)> qualityLevel;
  // A JSON object summing up the game for window.ehState(); null: "{}".
  std::function<std::string(Engine&)> state;
  // Watching a session: the input a frame is about to run with; after each
  // frame, with the services (the hook takes what they recorded; without it
  // the back end drops it); the wall clock's jump when the page comes back.
  std::function<void(Engine&, const Input&)> frameInput;
  std::function<void(Engine&, ServiceBundle&)> frameDone;
  std::function<void(Engine&, double seconds)> clockShifted;
  // What window.ehRecording() returns (the page's record button saves it); null: "".
  std::function<std::string()> recording;
};

// True when the page's address carries this parameter ("record" for "?record").
bool PageHasParameter(const std::string& name);

// Creates the platform and the engine, starts the game and hands the frames to
// the browser. Returns at once; the page keeps running (call from main()).
// Returns false when the start failed (the reason is on the page and the console).
bool RunWebGame(const WebOptions& options, WebHooks hooks);

}  // namespace eh::web
