// What the web platform asks of the page (index.html's document and window),
// written in JavaScript (web_page.cpp). Emscripten only.
#pragma once

extern "C" {

// Installs the page's hooks (window.ehState, ehWorldToScreen, ehCanvasToPage,
// the pagehide and pageshow handlers) for the canvas of `canvasSelector`.
void eh_page_install(const char* canvasSelector);
// A frame was drawn: the first removes the loading screen and sets
// window.ehReady and window.ehFirstFrameMs; each counts in window.ehFrames.
void eh_page_ready();
// Shows `text` over the game and sets window.ehError.
void eh_page_message(const char* text);
void eh_page_reload();
// 1 when the page's address has the query parameter `name`.
int eh_page_has_parameter(const char* name);
// 1 when the address asks for the information lines on the console ("?log").
int eh_page_wants_info_log();
// The device's memory in MB (0: the browser does not say).
int eh_device_memory_mb();
// 1 when the primary pointer is a finger (a phone or tablet).
int eh_device_handheld();
// The game's part of the canvas, in drawing-buffer pixels from the bottom-left corner.
void eh_page_game_view(int x, int y, int width, int height);
// The safe area's insets in CSS pixels into out[4] (left, bottom, right, top).
void eh_safe_area_css(float* out);
// The locale's decimal separator, malloc'd (the caller frees it).
char* eh_decimal_separator();

}  // extern "C"
