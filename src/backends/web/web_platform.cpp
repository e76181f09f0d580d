#include "backends/web/web_platform.h"

#include <emscripten/console.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <memory>
#include <utility>

#include "backends/common/system_clock.h"
#include "backends/gl/renderer.h"
#include "backends/web/local_storage.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_bridge.h"
#include "backends/web/web_canvas.h"
#include "backends/web/web_haptics.h"
#include "backends/web/web_page.h"
#include "backends/web/web_store.h"
#include "host/service_bundle.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"

namespace eh::web {

namespace {

class WebPlatform {
 public:
  WebPlatform(const WebOptions& options, WebHooks hooks)
      : options_(options), hooks_(std::move(hooks)) {}

  bool Start();
  void Frame();

  // Events from the page.
  bool OnTouch(int type, const EmscriptenTouchEvent& e);
  bool OnMouse(int type, const EmscriptenMouseEvent& e);
  bool OnKey(const EmscriptenKeyboardEvent& e);
  void OnVisibility(bool hidden);
  void OnPageHide();
  void OnContextLost();
  void OnContextRestored();

  std::string State() { return hooks_.state && engine_ ? hooks_.state(*engine_) : std::string("{}"); }
  std::string Recording() { return hooks_.recording ? hooks_.recording() : std::string(); }
  Vec2 WorldToScreen(float x, float z);

 private:
  // One Frame per animation frame from RunLoop until StopLoop (the html5
  // animation-frame loop: none of Emscripten's main-loop library comes along).
  void RunLoop();
  void StopLoop() { loopStopped_ = true; }
  void OpenServices();
  void InstallCallbacks();
  bool Fail(const std::string& error);  // the reason on the page and the console; false
  bool CreateContext(std::string* error);
  bool CreateRenderer(std::string* error);
  void UpdateCanvasSize();
  int Quality() { return hooks_.qualityLevel ? hooks_.qualityLevel(*engine_) : 1; }
  // Touches count from the game's part of the canvas.
  Vec2 ToPixels(long cssX, long cssY) const {
    return CssToCanvasPixel(static_cast<double>(cssX), static_cast<double>(cssY), cssWidth_, cssHeight_, size_) -
           Vec2(static_cast<float>(game_.x), static_cast<float>(game_.y));
  }

  WebOptions options_;
  WebHooks hooks_;
  Log log_;
  LocalStorage storage_;
  std::unique_ptr<WebStore> store_;  // made once the log reaches the console
  SystemClock clock_;
  ManualClock manualClock_{LocalDateTime{2025, 1, 1, 12, 0, 0}};
  double hiddenAtMs_ = 0;
  WebHaptics haptics_;
  WebBridge bridge_;
  WebAudioOutput audio_;
  std::unique_ptr<ServiceBundle> services_;
  TouchTracker touches_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<gl::Renderer> renderer_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  CanvasSize size_;
  gl::Viewport game_;  // the game's part of the canvas
  double cssWidth_ = 1, cssHeight_ = 1;
  bool handheld_ = false;
  double lastFrameMs_ = -1;
  bool mouseDown_ = false;
  bool hidden_ = false;
  bool quit_ = false;
  bool contextLost_ = false;
  bool loopRunning_ = false, loopStopped_ = false;
};

WebPlatform* gPlatform = nullptr;

// index.html makes the WebGL 2 context early with these same attributes (a
// canvas keeps its first context: the page's attributes are the ones that hold).
bool WebPlatform::CreateContext(std::string* error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = false;
  attrs.depth = true;
  attrs.stencil = false;
  attrs.antialias = true;
  attrs.premultipliedAlpha = false;
  attrs.preserveDrawingBuffer = false;
  attrs.majorVersion = 2;
  context_ = emscripten_webgl_create_context(options_.canvasSelector.c_str(), &attrs);
  if (context_ <= 0) {
    attrs.majorVersion = 1;
    context_ = emscripten_webgl_create_context(options_.canvasSelector.c_str(), &attrs);
  }
  if (context_ <= 0) {
    *error = "This browser cannot draw the game: WebGL is not available.";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  log_.Info(attrs.majorVersion == 2 ? "web: WebGL 2 context" : "web: WebGL 1 context (no WebGL 2)");
  return true;
}

bool WebPlatform::CreateRenderer(std::string* error) {
  auto renderer = std::make_unique<gl::Renderer>();
  gl::Atlas atlas;
  std::string warning;
  // Each sprite and glyph is drawn when a frame first shows it, the rest between frames.
  if (!atlas.BuildDeferred(options_.fontData, options_.fontSize, "the built-in font", &warning)) {
    log_.Warning("web: " + warning);
  }
  // The shaders compile beside the game's start; the first frame checks them.
  if (!renderer->Init(std::move(atlas), error, true)) return false;
  renderer_ = std::move(renderer);
  return true;
}

void WebPlatform::OpenServices() {
  // The game logs chatty lines every frame; the console gets them on request only.
  const bool infoToConsole = eh_page_wants_info_log() != 0;
  log_.sink = [infoToConsole](const LogLine& line) {
    if (line.level == LogLevel::Warning) {
      emscripten_console_warn(line.text.c_str());
    } else if (infoToConsole) {
      emscripten_console_log(line.text.c_str());
    }
  };
  eh_page_install(options_.canvasSelector.c_str());
  store_ = std::make_unique<WebStore>(storage_, options_.storeKey, &log_);
  RequestPersistentStorage();

  ServiceParts parts;
  parts.store = store_.get();
  if (options_.fixedStep) {
    LocalDateTime start = clock_.Now();
    start.second = 0;
    manualClock_.Set(start);
  }
  parts.clock = options_.fixedStep ? static_cast<Clock*>(&manualClock_) : &clock_;
  parts.log = &log_;
  parts.haptics = &haptics_;
  parts.bridge = &bridge_;
  parts.device.appVersion = EH_APP_VERSION;
  if (const int mb = eh_device_memory_mb(); mb > 0) parts.device.systemMemoryMB = mb;
  handheld_ = eh_device_handheld() != 0;
  parts.device.handheld = handheld_;
  if (char* sep = eh_decimal_separator()) {
    parts.device.decimalSeparator = sep;
    std::free(sep);
  }
  services_ = std::make_unique<ServiceBundle>(parts);
  services_->audio().SetSoundsMadeElsewhere(true);  // between frames (WebAudioOutput::MakeSounds)
}

void WebPlatform::InstallCallbacks() {
  const char* canvas = options_.canvasSelector.c_str();
  const auto touch = [](int type, const EmscriptenTouchEvent* e, void*) -> EM_BOOL {
    return gPlatform->OnTouch(type, *e);
  };
  emscripten_set_touchstart_callback(canvas, nullptr, false, touch);
  emscripten_set_touchmove_callback(canvas, nullptr, false, touch);
  emscripten_set_touchend_callback(canvas, nullptr, false, touch);
  emscripten_set_touchcancel_callback(canvas, nullptr, false, touch);
  const auto mouse = [](int type, const EmscriptenMouseEvent* e, void*) -> EM_BOOL {
    return gPlatform->OnMouse(type, *e);
  };
  emscripten_set_mousedown_callback(canvas, nullptr, false, mouse);
  emscripten_set_mousemove_callback(canvas, nullptr, false, mouse);
  emscripten_set_mouseup_callback(canvas, nullptr, false, mouse);
  emscripten_set_mouseleave_callback(canvas, nullptr, false, mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false,
                                  [](int, const EmscriptenKeyboardEvent* e, void*) -> EM_BOOL {
                                    return gPlatform->OnKey(*e);
                                  });
  emscripten_set_visibilitychange_callback(
      nullptr, false, [](int, const EmscriptenVisibilityChangeEvent* e, void*) -> EM_BOOL {
        gPlatform->OnVisibility(e->hidden != 0);
        return false;
      });
  // Returning true keeps the default from happening, which lets the browser restore the context.
  emscripten_set_webglcontextlost_callback(canvas, nullptr, false, [](int, const void*, void*) -> EM_BOOL {
    gPlatform->OnContextLost();
    return true;
  });
  emscripten_set_webglcontextrestored_callback(canvas, nullptr, false, [](int, const void*, void*) -> EM_BOOL {
    gPlatform->OnContextRestored();
    return true;
  });
}

bool WebPlatform::Fail(const std::string& error) {
  log_.Warning("web: " + error);
  eh_page_message(error.c_str());
  return false;
}

bool WebPlatform::Start() {
  OpenServices();
  const double startMs = emscripten_get_now();
  std::string error;
  // Sized first, the canvas's drawing buffer is made once, with the context.
  UpdateCanvasSize();
  if (!CreateContext(&error)) return Fail(error);
  const double contextMs = emscripten_get_now();
  if (!CreateRenderer(&error)) return Fail("The game's graphics could not start: " + error);
  const double rendererMs = emscripten_get_now();

  const uint64_t seed = options_.fixedStep ? options_.seed
                                           : static_cast<uint64_t>(std::time(nullptr)) ^
                                                 static_cast<uint64_t>(emscripten_get_now() * 1000.0);
  engine_ = services_->MakeEngine(seed, 1, 1);
  UpdateCanvasSize();
  InstallCallbacks();
  audio_.Install();

  if (!hooks_.start || !hooks_.start(*engine_, &error)) {
    return Fail("The game could not start: " + (error.empty() ? std::string("nothing to start") : error));
  }
  const double endMs = emscripten_get_now();
  // Times since navigation, for the time to the first frame.
  log_.Info("web: main() at " + std::to_string(static_cast<int>(startMs)) + " ms, WebGL context +" +
            std::to_string(static_cast<int>(contextMs - startMs)) + " ms, renderer +" +
            std::to_string(static_cast<int>(rendererMs - contextMs)) + " ms, game started +" +
            std::to_string(static_cast<int>(endMs - rendererMs)) + " ms");
  RunLoop();
  // Opened in a background tab: nothing runs until it is shown.
  EmscriptenVisibilityChangeEvent visibility;
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden) {
    OnVisibility(true);
  }
  return true;
}

void WebPlatform::RunLoop() {
  loopStopped_ = false;
  if (loopRunning_) return;  // stopped and started again before its next frame
  loopRunning_ = true;
  emscripten_request_animation_frame_loop(
      [](double, void*) -> EM_BOOL {
        WebPlatform& p = *gPlatform;
        if (!p.loopStopped_) p.Frame();
        if (!p.loopStopped_) return EM_TRUE;
        p.loopRunning_ = false;
        return EM_FALSE;
      },
      nullptr);
}

void WebPlatform::UpdateCanvasSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(options_.canvasSelector.c_str(), &w, &h);
  const CanvasSize size =
      DrawingBufferSize(w, h, emscripten_get_device_pixel_ratio(), MaxPixelRatio(engine_ ? Quality() : 1));
  cssWidth_ = w > 0 ? w : 1;
  cssHeight_ = h > 0 ? h : 1;
  if (size.width != size_.width || size.height != size_.height) {
    // Setting a canvas's size, even to the one it has, makes its drawing buffer
    // again: the page may have sized it already (index.html, with the context).
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(options_.canvasSelector.c_str(), &width, &height);
    if (width != size.width || height != size.height) {
      emscripten_set_canvas_element_size(options_.canvasSelector.c_str(), size.width, size.height);
    }
  }
  size_ = size;
  const gl::Viewport game = SidewaysPhone(cssWidth_, cssHeight_, handheld_)
                                ? gl::Viewport{0, 0, size_.width, size_.height}
                                : gl::GameViewport(size_.width, size_.height);
  if (!(game == game_)) eh_page_game_view(game.x, game.y, game.width, game.height);
  game_ = game;
  if (engine_) {
    engine_->input().SetScreenSize(game_.width, game_.height);
    float css[4] = {0.f, 0.f, 0.f, 0.f};
    eh_safe_area_css(css);
    // The insets in the game's pixels: those the column stands clear of are gone.
    const float r = static_cast<float>(size_.width) / static_cast<float>(cssWidth_);
    const float left = static_cast<float>(game_.x), bottom = static_cast<float>(game_.y);
    const float right = static_cast<float>(size_.width - game_.x - game_.width);
    const float top = static_cast<float>(size_.height - game_.y - game_.height);
    engine_->input().SetSafeArea(Vec4(std::max(css[0] * r - left, 0.f), std::max(css[1] * r - bottom, 0.f),
                                      std::max(css[2] * r - right, 0.f), std::max(css[3] * r - top, 0.f)));
  }
}

void WebPlatform::Frame() {
  if (hidden_ || quit_) return;
  const double now = emscripten_get_now();
  const double measured = lastFrameMs_ < 0 ? 1.0 / 60.0 : (now - lastFrameMs_) / 1000.0;
  const double delta = options_.fixedStep ? 1.0 / 60.0 : measured;
  lastFrameMs_ = now;

  UpdateCanvasSize();
  touches_.Publish(engine_->input());
  if (hooks_.frameInput) hooks_.frameInput(*engine_, engine_->input());
  engine_->Frame(delta);
  engine_->input().ClearKeys();
  // Heard or not, the mixer moves on with the frames, as the simulator's does.
  audio_.Feed(services_->audio(), delta);
  if (options_.fixedStep) manualClock_.AdvanceSeconds(delta * engine_->time().timeScale);
  if (bridge_.TakeRestartRequest()) {
    // An imported save is in localStorage: the page starts again from it, as
    // a relaunch would (no quit callbacks to write over it).
    quit_ = true;
    bridge_.CloseField();
    StopLoop();
    eh_page_reload();
    return;
  }
  if (hooks_.frameDone) {
    hooks_.frameDone(*engine_, *services_);
  } else {
    // The recorded requests matter to tests only; keep them from piling up.
    services_->Discard();
  }

  if (renderer_ && !contextLost_) {
    renderer_->Render(*engine_, size_.width, size_.height, game_, Quality() == 0);
    if (!renderer_->failure().empty()) {
      quit_ = true;
      StopLoop();
      Fail("The game's graphics could not start: " + renderer_->failure());
      return;
    }
    eh_page_ready();
  }
  // Between frames: the atlas's texels no frame has shown yet, then the sounds.
  const double until = emscripten_get_now() + 4.0;
  while (renderer_ && renderer_->DrawAtlasAhead(4) && emscripten_get_now() < until) {
  }
  audio_.MakeSounds(services_->audio(), until - emscripten_get_now());
}

bool WebPlatform::OnTouch(int type, const EmscriptenTouchEvent& e) {
  for (int i = 0; i < e.numTouches; ++i) {
    const EmscriptenTouchPoint& t = e.touches[i];
    if (!t.isChanged) continue;
    const int id = static_cast<int>(t.identifier);
    const Vec2 p = ToPixels(t.targetX, t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        touches_.Down(id, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        touches_.Move(id, p);
        break;
      default:  // end, cancel
        touches_.Move(id, p);
        touches_.Up(id);
        break;
    }
  }
  return true;  // no emulated mouse events, no scrolling
}

bool WebPlatform::OnMouse(int type, const EmscriptenMouseEvent& e) {
  const Vec2 p = ToPixels(e.targetX, e.targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e.button != 0) return false;
      mouseDown_ = true;
      touches_.Down(0, p);
      return true;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (mouseDown_) touches_.Move(0, p);
      return mouseDown_;
    default:  // up, leave
      if (!mouseDown_) return false;
      if (type == EMSCRIPTEN_EVENT_MOUSEUP && e.button != 0) return false;
      mouseDown_ = false;
      touches_.Move(0, p);
      touches_.Up(0);
      return true;
  }
}

bool WebPlatform::OnKey(const EmscriptenKeyboardEvent& e) {
  if (!engine_ || e.repeat) return false;
  std::string key = e.key;
  if (key.size() == 1) {
    key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  } else {
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  engine_->input().PressKey(std::move(key));
  return false;
}

void WebPlatform::OnVisibility(bool hidden) {
  if (quit_ || hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) {
    hiddenAtMs_ = emscripten_get_now();
    touches_.CancelAll();
    mouseDown_ = false;
    engine_->Pause(true);  // pause callbacks, then the store is flushed
    audio_.SetHidden(true);
    StopLoop();
  } else {
    if (options_.fixedStep) {
      // While still paused, the game's clock moves by the time the page was hidden, to the millisecond.
      const double away = std::round((emscripten_get_now() - hiddenAtMs_)) / 1000.0;
      manualClock_.AdvanceSeconds(away);
      if (hooks_.clockShifted) hooks_.clockShifted(*engine_, away);
    }
    engine_->Pause(false);
    audio_.SetHidden(false);
    lastFrameMs_ = -1;  // time spent hidden is not a frame
    RunLoop();
  }
}

void WebPlatform::OnPageHide() {
  if (quit_ || !engine_) return;
  quit_ = true;
  engine_->Quit();  // quit callbacks, then the store is flushed
  audio_.SetHidden(true);
  StopLoop();
}

void WebPlatform::OnContextLost() {
  if (contextLost_) return;
  contextLost_ = true;
  log_.Warning("web: the WebGL context was lost; the game waits for the browser to restore it");
  // The GL objects died with the context; deleting them now is a no-op.
  renderer_.reset();
  store_->Save();
}

void WebPlatform::OnContextRestored() {
  if (!contextLost_) return;
  emscripten_webgl_make_context_current(context_);
  std::string error;
  if (!CreateRenderer(&error)) {
    log_.Warning("web: the graphics could not be rebuilt after a context loss (" + error +
                 "); reloading the page from the save");
    store_->Save();
    eh_page_reload();
    return;
  }
  contextLost_ = false;
  log_.Info("web: the WebGL context is back");
}

Vec2 WebPlatform::WorldToScreen(float x, float z) {
  Camera* cam = engine_ ? engine_->mainCamera() : nullptr;
  if (!cam) return Vec2(0.f);
  const Vec3 s = cam->WorldToScreenPoint(Vec3(x, 0.f, z));
  return Vec2(s.x, s.y);
}

}  // namespace

bool RunWebGame(const WebOptions& options, WebHooks hooks) {
  // Lives as long as the page.
  gPlatform = new WebPlatform(options, std::move(hooks));
  return gPlatform->Start();
}

}  // namespace eh::web

// Called from the page (see eh_page_install).
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* eh_web_state() {
  static std::string text;
  text = eh::web::gPlatform ? eh::web::gPlatform->State() : std::string("{}");
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* eh_web_recording() {
  static std::string text;
  text = eh::web::gPlatform ? eh::web::gPlatform->Recording() : std::string();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void eh_web_world_to_screen(float x, float z, float* out) {
  const eh::Vec2 p = eh::web::gPlatform ? eh::web::gPlatform->WorldToScreen(x, z) : eh::Vec2(0.f);
  out[0] = p.x;
  out[1] = p.y;
}

EMSCRIPTEN_KEEPALIVE void eh_web_page_hide() {
  if (eh::web::gPlatform) eh::web::gPlatform->OnPageHide();
}

}  // extern "C"
