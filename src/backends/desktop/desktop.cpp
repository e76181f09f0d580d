#include "backends/desktop/desktop.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "backends/common/file_store.h"
#include "backends/common/system_clock.h"
#include "backends/desktop/frame_stats.h"
#include "backends/desktop/screenshot.h"
#include "backends/gl/renderer.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/notifications.h"
#include "platform/prefs.h"
#include "sim/host.h"
#include "sim/runner.h"
#include "sim/scenario.h"
#include "ui/options.h"

namespace eh::desktop {

namespace {

constexpr double kFrameCap = 1.0 / 60.0;  // seconds per frame at most 60 fps
constexpr double kScriptedDelta = 1.0 / 60.0;
constexpr double kDefaultScreenshotAfter = 2.0;

// mkdir -p; true when the folder exists afterwards.
bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      part = path.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string KeyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The window, its GL context and the renderer; the engine and its services;
// the loop. Also a sim::GameHost, so a scenario can drive it frame by frame.
class DesktopApp : public sim::GameHost {
 public:
  explicit DesktopApp(const DesktopConfig& config)
      : config_(config),
        scripted_(!config.flags.scenarioPath.empty() || !config.flags.screenshotPath.empty()) {}
  ~DesktopApp() override { Shutdown(); }

  // 0 when the window is open; otherwise the exit status (message printed).
  int Open();
  int RunInteractive();
  int RunScripted();

  // sim::GameHost
  bool running() const override { return engine_ != nullptr; }
  Engine* engine() override { return engine_.get(); }
  void Launch() override;
  void Quit() override;
  void Kill() override;
  void Step(int frames) override;
  TouchTracker& touches() override { return touches_; }
  PreferenceStore& store() override { return *store_; }
  const std::vector<Notification>& pendingNotifications() override {
    return engine_ ? notifications_->pending() : lastPending_;
  }
  LocalDateTime Now() override { return clock_->Now(); }
  void SetClock(const LocalDateTime& t) override { manualClock_.Set(t); }
  void ShiftClock(double seconds) override { manualClock_.AdvanceSeconds(seconds); }
  int screenWidth() const override { return drawableW_; }
  int screenHeight() const override { return drawableH_; }
  double frameDelta() const override { return kScriptedDelta; }

 private:
  void Shutdown();
  bool OpenStore();
  void ProcessEvents();
  void HandleWindowEvent(const SDL_WindowEvent& e);
  void UpdatePause();
  Vec2 ToPixels(float windowX, float windowY) const;
  int FingerId(SDL_FingerID id, bool allocate);
  void RunFrame(double delta);
  void Draw();
  bool lowQuality() const {
    const Options* o = Options::instance.get();
    return o && o->qualityLevel == 0;
  }
  void TakeScreenshotIfDue();
  void DrainEvents();
  void PrintStats() const;

  DesktopConfig config_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<gl::Renderer> renderer_;
  int drawableW_ = 1, drawableH_ = 1;
  bool scripted_ = false;

  Log log_;
  std::unique_ptr<PreferenceStore> store_;
  SystemClock systemClock_;
  ManualClock manualClock_{LocalDateTime{2025, 1, 1, 12, 0, 0}};
  Clock* clock_ = &systemClock_;
  DeviceInfo device_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<NotificationService> notifications_;
  std::unique_ptr<Analytics> analytics_;
  std::vector<Notification> lastPending_;
  std::unique_ptr<Engine> engine_;
  TouchTracker touches_;
  struct FingerSlot {
    SDL_FingerID sdl;
    bool used;
  };
  std::vector<FingerSlot> fingers_;
  bool mouseDown_ = false;

  bool quitRequested_ = false;
  bool focusLost_ = false;
  bool minimized_ = false;
  bool pausedByWindow_ = false;

  double gameSeconds_ = 0;  // scripted game time since the start
  double screenshotAt_ = -1;
  bool screenshotTaken_ = false;
  bool screenshotFailed_ = false;
  std::vector<uint8_t> pixels_;
  FrameStats stats_;
  double lastGameMs_ = 0;
  int pendingQuality_ = -1;  // --quality still to apply
};

int DesktopApp::Open() {
  const Flags& f = config_.flags;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr,
                 "horizon: no display available (%s); run the simulator (horizon-sim) or the web build "
                 "instead\n",
                 SDL_GetError());
    return 1;
  }
  // SDL falls back to a driver without a screen (offscreen, dummy) when no display
  // server answers; only use one when asked for it (the screenshot tests do).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                 std::strcmp(driver, "evdev") == 0) &&
      !(requested && std::strcmp(requested, driver) == 0)) {
    std::fprintf(stderr,
                 "horizon: no display available; run the simulator (horizon-sim) or the web build "
                 "instead\n");
    SDL_Quit();
    return 1;
  }
  SDL_EnableScreenSaver();
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (f.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Event Horizon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, f.windowWidth,
                             f.windowHeight, flags);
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
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(scripted_ ? 0 : 1);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  renderer_ = std::make_unique<gl::Renderer>();
  std::string error, warning;
  if (!renderer_->Init(config_.fontPath, &error, &warning)) {
    std::fprintf(stderr, "horizon: %s\n", error.c_str());
    return 3;
  }
  if (!warning.empty()) std::fprintf(stderr, "horizon: %s: text will not show\n", warning.c_str());
  if (!OpenStore()) return 3;

  device_.appVersion = EH_APP_VERSION;
  device_.systemMemoryMB = SystemMemoryMB() > 0 ? SystemMemoryMB() : 4096;
  device_.decimalSeparator = SystemDecimalSeparator();
  pendingQuality_ = config_.flags.quality.empty() ? -1 : (config_.flags.quality == "high" ? 1 : 0);
  return 0;
}

bool DesktopApp::OpenStore() {
  std::string dir = config_.flags.dataDir;
  if (dir.empty()) dir = DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (dir.empty()) {
    std::fprintf(stderr, "horizon: no data folder: set HOME or pass --data-dir DIR\n");
    return false;
  }
  if (!MakeDirs(dir)) {
    std::fprintf(stderr, "horizon: cannot create the data folder %s\n", dir.c_str());
    return false;
  }
  store_ = std::make_unique<FileStore>(dir + "/save.txt", &log_);
  return true;
}

void DesktopApp::Launch() {
  if (engine_) Kill();
  log_.sink = [](const LogLine& line) {
    if (line.level == LogLevel::Warning) std::fprintf(stderr, "[warning] %s\n", line.text.c_str());
  };
  haptics_ = std::make_unique<Haptics>();
  notifications_ = std::make_unique<NotificationService>();
  analytics_ = std::make_unique<Analytics>();
  Services s;
  s.prefs = store_.get();
  s.log = &log_;
  s.clock = clock_;
  s.device = &device_;
  s.haptics = haptics_.get();
  s.notifications = notifications_.get();
  s.analytics = analytics_.get();
  const uint64_t seed = config_.flags.hasSeed
                            ? config_.flags.seed
                            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine_ = std::make_unique<Engine>(s, seed);
  engine_->input().SetScreenSize(drawableW_, drawableH_);
  if (config_.registerScenes) config_.registerScenes(*engine_);
  engine_->LoadScene(config_.firstScene);
  DrainEvents();
}

void DesktopApp::Quit() {
  if (!engine_) return;
  engine_->Quit();
  lastPending_ = notifications_->pending();
  DrainEvents();
  engine_.reset();
}

void DesktopApp::Kill() {
  if (!engine_) return;
  lastPending_ = notifications_->pending();
  DrainEvents();
  engine_.reset();
  // A killed process leaves the store as it was last saved.
  store_.reset();
  OpenStore();
}

void DesktopApp::DrainEvents() {
  if (!log_.lines().empty()) {
    for (const LogLine& l : log_.TakeLines()) events_.Add(l);
  }
  if (haptics_ && !haptics_->requests().empty()) {
    for (int ms : haptics_->TakeRequests()) events_.vibrations.push_back(ms);
  }
  if (analytics_) {
    for (std::string& call : analytics_->TakeCalls()) events_.analytics.push_back(std::move(call));
  }
}

void DesktopApp::Shutdown() {
  if (engine_) {
    engine_->Quit();
    engine_.reset();
  }
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

Vec2 DesktopApp::ToPixels(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = static_cast<float>(drawableW_) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(drawableH_) / static_cast<float>(std::max(wh, 1));
  // Touches count from the bottom-left corner, in drawable pixels.
  return {x * sx, static_cast<float>(drawableH_) - y * sy};
}

int DesktopApp::FingerId(SDL_FingerID id, bool allocate) {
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

void DesktopApp::UpdatePause() {
  const bool wantPause = focusLost_ || minimized_;
  if (wantPause == pausedByWindow_ || scripted_) return;
  pausedByWindow_ = wantPause;
  if (engine_) {
    engine_->Pause(wantPause);
    DrainEvents();
  }
  if (wantPause) touches_.CancelAll();
}

void DesktopApp::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
    case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
      if (engine_) engine_->input().SetScreenSize(drawableW_, drawableH_);
      break;
    default: break;
  }
  UpdatePause();
}

void DesktopApp::ProcessEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: quitRequested_ = true; break;
      case SDL_WINDOWEVENT: HandleWindowEvent(ev.window); break;
      default: break;
    }
    // A scenario owns the input: the real mouse and keys don't disturb it.
    if (scripted_ || pausedByWindow_) continue;
    switch (ev.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        touches_.Down(0, ToPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touches_.Move(0, ToPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        touches_.Up(0);
        break;
      case SDL_FINGERDOWN: {
        const int id = FingerId(ev.tfinger.fingerId, true);
        touches_.Down(id, Vec2(ev.tfinger.x * static_cast<float>(drawableW_),
                               (1.f - ev.tfinger.y) * static_cast<float>(drawableH_)));
        break;
      }
      case SDL_FINGERMOTION: {
        const int id = FingerId(ev.tfinger.fingerId, false);
        if (id >= 0) {
          touches_.Move(id, Vec2(ev.tfinger.x * static_cast<float>(drawableW_),
                                 (1.f - ev.tfinger.y) * static_cast<float>(drawableH_)));
        }
        break;
      }
      case SDL_FINGERUP: {
        const int id = FingerId(ev.tfinger.fingerId, false);
        if (id >= 0) {
          touches_.Up(id);
          fingers_[static_cast<size_t>(id)].used = false;
        }
        break;
      }
      case SDL_KEYDOWN:
        if (!ev.key.repeat && engine_) engine_->input().PressKey(KeyName(ev.key.keysym.sym));
        break;
      default: break;
    }
  }
}

void DesktopApp::RunFrame(double delta) {
  const auto t0 = std::chrono::steady_clock::now();
  engine_->input().SetScreenSize(drawableW_, drawableH_);
  touches_.Publish(engine_->input());
  engine_->Frame(delta);
  engine_->input().ClearKeys();
  if (scripted_) manualClock_.AdvanceSeconds(delta * engine_->time().timeScale);
  // --quality: once the options exist (after the save check), switch them as the
  // options screen's button does.
  if (pendingQuality_ >= 0) {
    if (Options* o = Options::instance.get()) {
      if (o->qualityLevel != pendingQuality_) o->PressedQualityButton();
      pendingQuality_ = -1;
    }
  }
  const auto t1 = std::chrono::steady_clock::now();
  lastGameMs_ = std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void DesktopApp::Draw() {
  if (!engine_) return;
  const auto t0 = std::chrono::steady_clock::now();
  renderer_->Render(*engine_, drawableW_, drawableH_, lowQuality());
  const auto t1 = std::chrono::steady_clock::now();
  const gl::RenderStats& rs = renderer_->stats();
  stats_.Add({lastGameMs_, std::chrono::duration<double, std::milli>(t1 - t0).count(), rs.buildMs, rs.drawCalls,
              rs.vertices, rs.meshes});
  TakeScreenshotIfDue();
  SDL_GL_SwapWindow(window_);
}

void DesktopApp::TakeScreenshotIfDue() {
  if (screenshotAt_ < 0 || screenshotTaken_ || gameSeconds_ + 1e-9 < screenshotAt_) return;
  screenshotTaken_ = true;
  renderer_->ReadPixels(drawableW_, drawableH_, &pixels_);
  if (!WritePng(config_.flags.screenshotPath, drawableW_, drawableH_, pixels_)) {
    std::fprintf(stderr, "horizon: cannot write %s\n", config_.flags.screenshotPath.c_str());
    screenshotFailed_ = true;
  }
}

void DesktopApp::Step(int frames) {
  for (int i = 0; i < frames && engine_ && !quitRequested_; ++i) {
    ProcessEvents();
    RunFrame(kScriptedDelta);
    gameSeconds_ += kScriptedDelta;
    Draw();
    ++totalFrames_;
    DrainEvents();
    if (afterFrame) afterFrame();
  }
}

int DesktopApp::RunInteractive() {
  Launch();
  auto last = std::chrono::steady_clock::now();
  while (!quitRequested_ && engine_) {
    const auto frameStart = std::chrono::steady_clock::now();
    ProcessEvents();
    if (quitRequested_) break;
    if (minimized_) {
      // Nothing to draw: sleep until something happens.
      SDL_WaitEventTimeout(nullptr, 250);
      last = std::chrono::steady_clock::now();
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    const double delta = std::chrono::duration<double>(now - last).count();
    last = now;
    if (!pausedByWindow_) RunFrame(delta);
    Draw();
    DrainEvents();
    // Vsync paces most displays; this caps faster ones (and a display without vsync) at 60 fps.
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
    const double wait = (pausedByWindow_ ? 0.1 : kFrameCap) - spent;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }
  if (engine_) {
    engine_->Quit();  // quit callbacks, store flushed
    DrainEvents();
    engine_.reset();
  }
  PrintStats();
  return 0;
}

int DesktopApp::RunScripted() {
  const Flags& f = config_.flags;
  clock_ = &manualClock_;
  std::vector<sim::Command> commands;
  if (!f.scenarioPath.empty()) {
    std::ifstream in(f.scenarioPath);
    if (!in) {
      std::fprintf(stderr, "horizon: cannot read the scenario %s\n", f.scenarioPath.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    sim::ParseError perr;
    if (!sim::ParseScenario(text.str(), &commands, &perr)) {
      std::fprintf(stderr, "horizon: %s:%d: %s\n", f.scenarioPath.c_str(), perr.line, perr.message.c_str());
      return 2;
    }
  }
  if (!f.screenshotPath.empty()) {
    screenshotAt_ = f.afterSeconds >= 0 ? f.afterSeconds : (commands.empty() ? kDefaultScreenshotAfter : 1e30);
  }
  Launch();
  int status = 0;
  if (!commands.empty()) {
    sim::ScenarioRunner runner(*this, std::cout, std::cerr, f.scenarioPath);
    status = runner.Run(commands);
  }
  // Screenshot still to come: at its time, or now when the scenario set none.
  if (!f.screenshotPath.empty() && !screenshotTaken_) {
    if (screenshotAt_ > 1e29) screenshotAt_ = gameSeconds_;
    if (!engine_) Launch();
    while (!screenshotTaken_ && engine_ && !quitRequested_) Step(1);
    if (!screenshotTaken_ && engine_) {
      // Closed early: shoot what is there.
      screenshotAt_ = 0;
      Draw();
    }
  }
  if (engine_) Quit();
  PrintStats();
  if (screenshotFailed_) return 3;
  return status;
}

void DesktopApp::PrintStats() const {
  if (!config_.flags.stats || stats_.count() == 0) return;
  // The last ten seconds (600 frames at 60 fps), never the first second
  // (shader warm-up and the scene's first frames).
  const size_t n = stats_.count();
  const size_t from = n > 660 ? n - 600 : (n > 120 ? 60 : 0);
  using S = FrameStats::Sample;
  std::printf(
      "frames %zu: draw calls median %.0f (max %.0f), vertices median %.0f, meshes median %.0f, "
      "CPU per frame median %.2f ms (game %.2f ms + renderer %.2f ms, of which %.2f ms building batches "
      "and the rest in GL calls), renderer max %.2f ms\n",
      stats_.count() - from, stats_.Median([](const S& s) { return s.drawCalls; }, from),
      stats_.Max([](const S& s) { return s.drawCalls; }, from), stats_.Median([](const S& s) { return s.vertices; }, from),
      stats_.Median([](const S& s) { return s.meshes; }, from),
      stats_.Median([](const S& s) { return s.gameMs + s.renderMs; }, from),
      stats_.Median([](const S& s) { return s.gameMs; }, from), stats_.Median([](const S& s) { return s.renderMs; }, from),
      stats_.Median([](const S& s) { return s.buildMs; }, from),
      stats_.Max([](const S& s) { return s.renderMs; }, from));
}

}  // namespace

int RunDesktop(const DesktopConfig& config) {
  DesktopApp app(config);
  const bool scripted = !config.flags.scenarioPath.empty() || !config.flags.screenshotPath.empty();
  if (int status = app.Open(); status != 0) return status;
  return scripted ? app.RunScripted() : app.RunInteractive();
}

}  // namespace eh::desktop
