// The web page's recorded sessions (?record in the address): the session is
// written as a horizon-sim scenario, and the page's record button saves it
// with the dump it replays to as its last line.
#pragma once

#include "backends/web/web_platform.h"
#include "platform/engine.h"

namespace eh::web {

// Sets the page up to record: fixed frames, a seed, and the hooks that watch
// the session. `start` is the game's start hook; it is wrapped so that the
// store is noted before the game touches it.
void SetUpRecording(WebOptions* options, WebHooks* hooks);

}  // namespace eh::web
