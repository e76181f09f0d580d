#include "backends/web/web_haptics.h"

#include <emscripten/html5.h>

namespace eh::web {

void WebHaptics::Vibrate(int milliseconds) {
  Haptics::Vibrate(milliseconds);
  if (milliseconds <= 0) return;
  // EMSCRIPTEN_RESULT_NOT_SUPPORTED without navigator.vibrate: nothing to do.
  emscripten_vibrate(milliseconds);
}

}  // namespace eh::web
