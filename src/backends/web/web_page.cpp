// The page side of the web platform: what the program asks of index.html's
// document and window (see web_page.h).
#include "backends/web/web_page.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <string>

#include "backends/web/web_platform.h"

EM_JS(void, eh_page_install, (const char* canvasSelector), {
  const selector = UTF8ToString(canvasSelector);
  const canvas = () => document.querySelector(selector);
  window.ehReady = false;
  window.ehFrames = 0;
  // Drawing-buffer pixels from the bottom-left corner to CSS pixels of the page.
  // The game's own pixels count from its part of the canvas (a column on a
  // landscape screen); window.ehGameView is that part.
  window.ehGameView = {x: 0, y: 0, width: 1, height: 1};
  window.ehCanvasToPage = (px, py) => {
    const c = canvas();
    const r = c.getBoundingClientRect();
    const x = px + window.ehGameView.x, y = py + window.ehGameView.y;
    return {x: r.left + x * r.width / c.width, y: r.top + (c.height - y) * r.height / c.height};
  };
  window.ehWorldToScreen = (x, z) => {
    const out = _malloc(8);
    _eh_web_world_to_screen(x, z, out);
    const px = HEAPF32[out >> 2], py = HEAPF32[(out >> 2) + 1];
    _free(out);
    return window.ehCanvasToPage(px, py);
  };
  window.ehState = () => JSON.parse(UTF8ToString(_eh_web_state()));
  window.ehRecording = () => UTF8ToString(_eh_web_recording());
  // The page is left (closed, navigated away, or put in the back-forward cache).
  window.addEventListener("pagehide", () => _eh_web_page_hide());
  // Back from the back-forward cache after a quit: start again from the save.
  window.addEventListener("pageshow", (e) => { if (e.persisted) location.reload(); });
  // No long-press menu, no pinch or double-tap zoom (touch-action covers the rest).
  document.addEventListener("contextmenu", (e) => e.preventDefault());
  document.addEventListener("gesturestart", (e) => e.preventDefault());
});

EM_JS(void, eh_page_ready, (), {
  if (!window.ehReady) {
    window.ehFirstFrameMs = performance.now();
    window.ehReady = true;
    const splash = document.getElementById("splash");
    if (splash) splash.remove();
  }
  window.ehFrames++;
});

EM_JS(void, eh_page_message, (const char* text), {
  const t = UTF8ToString(text);
  const el = document.getElementById("message");
  if (el) {
    el.textContent = t;
    el.hidden = false;
  }
  window.ehError = t;
});

EM_JS(void, eh_page_reload, (), { location.reload(); });

// "?log" in the address echoes the game's information lines too (warnings always are).
// (No backslashes in EM_JS bodies: they break emcc's metadata.)
EM_JS(int, eh_page_has_parameter, (const char* name), {
  return new URLSearchParams(location.search).has(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(int, eh_page_wants_info_log, (), { return new URLSearchParams(location.search).has("log") ? 1 : 0; });

EM_JS(int, eh_device_memory_mb, (), {
  return navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : 0;
});

// A phone or tablet: the primary pointer is a finger.
EM_JS(int, eh_device_handheld, (), {
  return window.matchMedia && window.matchMedia("(pointer: coarse)").matches ? 1 : 0;
});

EM_JS(void, eh_page_game_view, (int x, int y, int width, int height), {
  window.ehGameView = {x: x, y: y, width: width, height: height};
});

// The safe area's insets in CSS pixels (left, bottom, right, top), from the
// page's #safe element, whose padding is the browser's safe-area insets.
EM_JS(void, eh_safe_area_css, (float* out), {
  const el = document.getElementById("safe");
  const st = el ? getComputedStyle(el) : null;
  const px = (v) => { const n = st ? parseFloat(v) : 0; return isFinite(n) && n > 0 ? n : 0; };
  HEAPF32[out >> 2] = px(st && st.paddingLeft);
  HEAPF32[(out >> 2) + 1] = px(st && st.paddingBottom);
  HEAPF32[(out >> 2) + 2] = px(st && st.paddingRight);
  HEAPF32[(out >> 2) + 3] = px(st && st.paddingTop);
});

EM_JS(char*, eh_decimal_separator, (), {
  let sep = ".";
  try {
    const parts = new Intl.NumberFormat().formatToParts(1.5);
    const d = parts.find((p) => p.type === "decimal");
    if (d) sep = d.value;
  } catch (e) {
  }
  const size = lengthBytesUTF8(sep) + 1;
  const out = _malloc(size);
  stringToUTF8(sep, out, size);
  return out;
});

namespace eh::web {

// (The platform calls it: this file is linked with the functions above.)
bool PageHasParameter(const std::string& name) { return eh_page_has_parameter(name.c_str()) != 0; }

}  // namespace eh::web
