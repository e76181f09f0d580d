// The desktop's window: an SDL2 window (portrait, resizable, high-DPI, or
// fullscreen) with an OpenGL ES 2.0 context and the GL renderer. Its events
// become touches (the mouse as finger 0, real touches with the lowest free
// ids, in drawable pixels from the bottom-left corner), key presses by name,
// a pause wish (focus lost or minimised) and a quit request. The drawable
// size follows resizes and fullscreen switches; a landscape window shows the
// game in a portrait column between dark bands.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/gl/renderer.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace eh::desktop {

struct WindowOptions {
  int width = 540;  // window points
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  std::string fontPath;  // TrueType font for the interface
  std::string atlasCachePath;  // where the renderer's atlas is kept between runs; empty: built every time
};

class DesktopWindow {
 public:
  // What the window tells its owner while it polls events.
  class Listener {
   public:
    virtual ~Listener() = default;
    // Focus, minimised state or drawable size changed.
    virtual void OnWindowChanged() = 0;
    // Where touches and keys go now; null touches: the input is ignored.
    virtual TouchTracker* InputTouches() = 0;
    virtual Engine* InputEngine() = 0;
  };

  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // 0 when the window is open; otherwise the exit status (the message is
  // printed): 1 no display, 3 no GL context or renderer.
  int Open(const WindowOptions& options);
  void Close();

  // Handles every pending event.
  void PollEvents(Listener& listener);
  // Sleeps until an event comes or `ms` pass.
  void WaitEvent(int ms);
  void Swap();

  [[nodiscard]] bool quitRequested() const { return quitRequested_; }
  [[nodiscard]] bool minimized() const { return minimized_; }
  [[nodiscard]] bool wantsPause() const { return focusLost_ || minimized_; }
  [[nodiscard]] int drawableWidth() const { return drawableW_; }
  [[nodiscard]] int drawableHeight() const { return drawableH_; }
  // The game's part of the drawable: all of it, or a centred column when the
  // window is wider than the game is laid out. The game's screen is this part;
  // touches count from its bottom-left corner.
  [[nodiscard]] gl::Viewport gameView() const { return gl::GameViewport(drawableW_, drawableH_); }
  gl::Renderer& renderer() { return *renderer_; }

 private:
  void HandleWindowEvent(const SDL_WindowEvent& e, Listener& listener);
  void HandleInput(const SDL_Event& ev, TouchTracker& touches, Engine* engine);
  Vec2 ToPixels(float windowX, float windowY) const;
  Vec2 FingerPixels(const SDL_TouchFingerEvent& f) const;
  int FingerId(SDL_FingerID id, bool allocate);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdlStarted_ = false;
  std::unique_ptr<gl::Renderer> renderer_;
  int drawableW_ = 1, drawableH_ = 1;
  struct FingerSlot {
    SDL_FingerID sdl;
    bool used;
  };
  std::vector<FingerSlot> fingers_;
  bool mouseDown_ = false;
  bool quitRequested_ = false;
  bool focusLost_ = false;
  bool minimized_ = false;
};

}  // namespace eh::desktop
