// Players for long runs, and the helpers they share with `press`.
//   idle    touches nothing.
//   tapper  keeps finger 0 on the living obstacle or alien ship nearest to the
//           black hole (on screen, not under the interface); when the target
//           changes the finger is lifted and put down again, so every kill is a
//           fresh touch.
//   greedy  a tapper that also closes the offline reward screen, buys the
//           cheapest upgrade it can afford through its button (opening and
//           closing the upgrade panel when needed) and fights bosses with
//           swipes across the upper half of the screen.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/field_view.h"
#include "host/game_host.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace eh::sim {

// The live button whose object is named `name` (the first one in scene order), or null.
Button* FindButton(Engine& engine, std::string_view name);

// Where a tap reaches `button`: the centre of its screen rectangle. False with
// a reason when the button is hidden, not interactable, or covered there.
bool ButtonTapPoint(Engine& engine, const Button& button, Vec2* point, std::string* why);

class Bot {
 public:
  virtual ~Bot();
  // Sets finger 0 for the next frame (the caller then runs the frame).
  virtual void BeforeFrame(GameHost& host) = 0;
  // Lifts the finger at the end of a run.
  virtual void Finish(GameHost& host);
};

// "idle", "tapper" or "greedy"; null for any other name.
std::unique_ptr<Bot> MakeBot(std::string_view name);

}  // namespace eh::sim
