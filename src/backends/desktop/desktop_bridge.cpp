/*
 * Carries text to and from the system clipboard through SDL, copying SDL's buffer into a string
 * before freeing it.
 */
#include "backends/desktop/desktop_bridge.h"

#include <SDL.h>

namespace eh::desktop {

bool DesktopBridge::CopyText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

std::string DesktopBridge::ClipboardText() {
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  std::string out = text;
  SDL_free(text);
  return out;
}

}  // namespace eh::desktop
