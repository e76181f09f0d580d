/*
 * Brings up SDL video, a GL context and the renderer, then turns SDL's event queue into touches,
 * key presses and flags that the owner reads. Opening goes in stages and returns early on failure,
 * leaving whatever was made to Close, which the destructor also calls. A poll drains the queue,
 * tells the listener of a window event before asking where input goes, and ends by reading the
 * drawable size again. Mouse and finger positions both depend on that size and on the corner of
 * the game view.
 */
#include "backends/desktop/desktop_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "backends/desktop/atlas_cache.h"

namespace eh::desktop {

namespace {

// Gives SDL's key name in lower case, so the Escape key becomes "escape". The cast to unsigned
// char matters because tolower is undefined for negative values, which bytes of a non-ASCII name
// can be.
std::string KeyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// SDL falls back to a driver without a screen (offscreen, dummy) when no display
// server answers; only use one when asked for it (the screenshot tests do).
bool NoRealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  // With SDL_VIDEODRIVER unset, a running "offscreen" driver counts as no display; with the
  // variable set to "offscreen" it is accepted.
  return driver &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
          std::strcmp(driver, "evdev") == 0) &&
         !(requested && std::strcmp(requested, driver) == 0);
}

// SDL reads these attributes when the window and context are created, so this has to run before
// SDL_CreateWindow.
void AskForGlesContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace

DesktopWindow::~DesktopWindow() { Close(); }

int DesktopWindow::Open(const WindowOptions& o) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr,
                 "horizon: no display available (%s); run the simulator (horizon-sim) or the web build "
                 "instead\n",
                 SDL_GetError());
    return 1;
  }
  // Set before the next check, so that Close shuts SDL down after any later early return.
  sdlStarted_ = true;
  if (NoRealDisplay()) {
    std::fprintf(stderr,
                 "horizon: no display available; run the simulator (horizon-sim) or the web build "
                 "instead\n");
    return 1;
  }
  // SDL holds the screen saver off by default; this lets it come on again.
  SDL_EnableScreenSaver();
  // Stops SDL from making finger events out of mouse events; otherwise one click would arrive both
  // as a mouse press and as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  AskForGlesContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  SDL_Rect rect{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), o.width, o.height};
  if (o.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Open at the display's size: without a window manager nobody resizes the
    // window, yet SDL would report the display's size as the drawable.
    SDL_GetDisplayBounds(0, &rect);
  }
  window_ = SDL_CreateWindow("Event Horizon", rect.x, rect.y, rect.w, rect.h, flags);
  if (!window_) {
    std::fprintf(stderr,
                 "horizon: cannot open a window (%s); run the simulator (horizon-sim) or the web build "
                 "instead\n",
                 SDL_GetError());
    return 1;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    std::fprintf(stderr, "horizon: no OpenGL ES 2.0 context (%s)\n", SDL_GetError());
    return 3;
  }
  // The swap interval applies to the current context, so the context is made current first.
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  renderer_ = std::make_unique<gl::Renderer>();
  gl::Atlas atlas;
  const AtlasLoad load = LoadOrBuildAtlas(o.fontPath, o.atlasCachePath, &atlas);
  std::string error;
  if (!renderer_->Init(std::move(atlas), &error)) {
    std::fprintf(stderr, "horizon: %s\n", error.c_str());
    return 3;
  }
  // An atlas warning is not fatal: the window stays open and the status is still 0.
  if (!load.warning.empty()) std::fprintf(stderr, "horizon: %s: text will not show\n", load.warning.c_str());
  return 0;
}

// The renderer goes first, because GL objects can be deleted only while their context exists.
// Clearing the fields lets the destructor follow an explicit Close without freeing anything twice.
void DesktopWindow::Close() {
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

// With a null event pointer SDL leaves the event in the queue, so the next PollEvents still gets
// it.
void DesktopWindow::WaitEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void DesktopWindow::Swap() { SDL_GL_SwapWindow(window_); }

// Scales window points to drawable pixels and flips y. In a 540x960 window with a 1080x1920
// drawable and the game view at 0, 0, a click at (100, 200) becomes (200, 1520). The max guards
// against dividing by a zero window size.
Vec2 DesktopWindow::ToPixels(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = static_cast<float>(drawableW_) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(drawableH_) / static_cast<float>(std::max(wh, 1));
  // Touches count from the game's bottom-left corner, in drawable pixels.
  const gl::Viewport game = gameView();
  return {x * sx - static_cast<float>(game.x), static_cast<float>(drawableH_) - y * sy - static_cast<float>(game.y)};
}

Vec2 DesktopWindow::FingerPixels(const SDL_TouchFingerEvent& f) const {
  const gl::Viewport game = gameView();
  return Vec2(f.x * static_cast<float>(drawableW_) - static_cast<float>(game.x),
              (1.f - f.y) * static_cast<float>(drawableH_) - static_cast<float>(game.y));
}

// The slot's index is the finger's id. With `allocate` false an unknown finger gives -1, which
// lets motion and release without a known press be dropped. If fingers 0 and 1 are down and 0
// lifts, the next finger gets 0 again.
int DesktopWindow::FingerId(SDL_FingerID id, bool allocate) {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i].used && fingers_[i].sdl == id) return static_cast<int>(i);
  }
  if (!allocate) return -1;
  // Lowest free id, as a phone numbers its fingers.
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingers_[i].used) {
      fingers_[i] = {id, true};
      return static_cast<int>(i);
    }
  }
  fingers_.push_back({id, true});
  return static_cast<int>(fingers_.size() - 1);
}

// Focus and minimised state are kept apart because either one asks for a pause: a window restored
// without focus still wants it.
void DesktopWindow::HandleWindowEvent(const SDL_WindowEvent& e, Listener& listener) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
    case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_); break;
    default: break;
  }
  // Runs for every window event, including those the switch passes over.
  listener.OnWindowChanged();
}

void DesktopWindow::PollEvents(Listener& listener) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: quitRequested_ = true; break;
      case SDL_WINDOWEVENT: HandleWindowEvent(ev.window, listener); break;
      default: break;
    }
    // Asked again for each event, so a change the listener makes in OnWindowChanged already counts
    // for this one. Null touches drop the input, while quit and window events are still handled
    // above.
    if (TouchTracker* touches = listener.InputTouches()) HandleInput(ev, *touches, listener.InputEngine());
  }
  // A size change may come without an event (a fullscreen switch, a window
  // manager that starts late): every frame draws at the size SDL reports now.
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
}

void DesktopWindow::HandleInput(const SDL_Event& ev, TouchTracker& touches, Engine* engine) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of touches; these are skipped because the finger events
      // below already carry them.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      touches.Down(0, ToPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      touches.Move(0, ToPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      // A release is passed on only if its press was, so a press made while input was ignored
      // leaves no stray Up.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      touches.Up(0);
      break;
    case SDL_FINGERDOWN: touches.Down(FingerId(ev.tfinger.fingerId, true), FingerPixels(ev.tfinger)); break;
    case SDL_FINGERMOTION:
      if (const int id = FingerId(ev.tfinger.fingerId, false); id >= 0) touches.Move(id, FingerPixels(ev.tfinger));
      break;
    case SDL_FINGERUP:
      if (const int id = FingerId(ev.tfinger.fingerId, false); id >= 0) {
        touches.Up(id);
        // Frees the id for the next finger; the slot itself stays in the vector.
        fingers_[static_cast<size_t>(id)].used = false;
      }
      break;
    case SDL_KEYDOWN:
      // A held key counts as one press, as SDL's repeats are dropped.
      if (!ev.key.repeat && engine) engine->input().PressKey(KeyName(ev.key.keysym.sym));
      break;
    default: break;
  }
}

}  // namespace eh::desktop
