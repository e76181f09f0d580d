#include "backends/desktop/desktop.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "backends/common/file_store.h"
#include "backends/common/system_clock.h"
#include "backends/desktop/atlas_cache.h"
#include "backends/desktop/desktop_bridge.h"
#include "backends/desktop/desktop_window.h"
#include "backends/desktop/frame_stats.h"
#include "backends/desktop/screenshot.h"
#include "backends/desktop/sdl_audio.h"
#include "host/service_bundle.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sound_bank.h"

namespace eh::desktop {

namespace {

// The program's start, for the time to its first frame (--stats).
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// CPU time of the whole process (every thread: a software GL rasterises on its own).
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

constexpr double kFrameCap = 1.0 / 60.0;  // seconds per frame at most 60 fps
constexpr double kScriptedDelta = 1.0 / 60.0;
constexpr double kDefaultScreenshotAfter = 2.0;

bool IsScripted(const DesktopConfig& config) {
  return !config.flags.scenarioPath.empty() || !config.flags.screenshotPath.empty() ||
         !config.flags.replayPath.empty();
}

// The wall clock at the start of a fixed-step session: this minute.
LocalDateTime ThisMinute(const Clock& clock) {
  LocalDateTime t = clock.Now();
  t.second = 0;
  return t;
}

// The application in the window: the engine and its services on the save
// file, the loop, screenshots and frame statistics. A GameHost, so a script
// can drive it frame by frame.
class DesktopApp : public GameHost, private DesktopWindow::Listener {
 public:
  explicit DesktopApp(const DesktopConfig& config)
      : GameHost(config.hooks.start),
        config_(config),
        scripted_(IsScripted(config)) {
    SendWarningsToStderr(&log_);
  }
  ~DesktopApp() override {
    Quit();
    if (soundMaker_.joinable()) soundMaker_.join();
  }

  // 0 when the window is open; otherwise the exit status (message printed).
  int Open();
  int RunInteractive();
  int RunScripted();

  // GameHost
  bool running() const override { return engine_ != nullptr; }
  Engine* engine() override { return engine_.get(); }
  void Step(int frames) override;
  TouchTracker& touches() override { return touches_; }
  PreferenceStore& store() override { return *store_; }
  LocalDateTime Now() override { return clock_->Now(); }
  void SetClock(const LocalDateTime& t) override {
    manualClock_.Set(t);
    if (config_.hooks.clockSet) config_.hooks.clockSet(*this, t);
  }
  void ShiftClock(double seconds) override {
    manualClock_.AdvanceSeconds(seconds);
    if (config_.hooks.clockShifted) config_.hooks.clockShifted(*this, seconds);
  }
  int screenWidth() const override { return window_.gameView().width; }
  int screenHeight() const override { return window_.gameView().height; }
  double frameDelta() const override { return kScriptedDelta; }
  // A script's clipboard is its own (in memory), the player's is the system's.
  AppBridge* appBridge() override { return scripted_ ? &scriptBridge_ : static_cast<AppBridge*>(&systemBridge_); }

 protected:
  void StartRun() override;
  void EndRun() override;
  void RevertStore() override;
  ServiceBundle* bundle() override { return services_.get(); }

 private:
  // DesktopWindow::Listener
  void OnWindowChanged() override;
  // A script owns the input: the real mouse and keys don't disturb it.
  TouchTracker* InputTouches() override { return scripted_ || pausedByWindow_ ? nullptr : &touches_; }
  Engine* InputEngine() override { return engine_.get(); }

  bool OpenStore();
  void OpenAudio();
  void FirstLaunch();
  void AfterFrame();
  void RunFrame(double delta);
  void Draw();
  bool TakeScreenshotIfDue();  // reads the frame's pixels when a screenshot is due
  void WriteScreenshot();
  void FinishScreenshot();
  void PrintStats() const;

  DesktopConfig config_;
  DesktopWindow window_;
  SdlAudioOutput audio_;  // closed before the window ends SDL
  bool scripted_ = false;

  Log log_;  // outlives the runs: the store writes its warnings here
  std::unique_ptr<PreferenceStore> store_;
  SystemClock systemClock_;
  ManualClock manualClock_{LocalDateTime{2025, 1, 1, 12, 0, 0}};
  Clock* clock_ = &systemClock_;
  DeviceInfo device_;
  AppBridge scriptBridge_;
  DesktopBridge systemBridge_;
  std::unique_ptr<ServiceBundle> services_;
  std::unique_ptr<Engine> engine_;
  TouchTracker touches_;
  bool pausedByWindow_ = false;
  std::chrono::steady_clock::time_point pausedAt_{};

  double gameSeconds_ = 0;  // scripted game time since the start
  double screenshotAt_ = -1;
  bool screenshotTaken_ = false;
  bool screenshotFailed_ = false;
  std::vector<uint8_t> pixels_;
  FrameStats stats_;
  double lastGameMs_ = 0;
  double lastProcessCpuMs_ = 0;
  double firstFrameMs_ = -1;  // after the program's start
  // Makes the game's sounds beside the main thread; a voice whose sound is
  // not made yet is silent until it is.
  std::thread soundMaker_;
};

int DesktopApp::Open() {
  soundMaker_ = std::thread([] { SoundBank::Game().PrepareAll(); });
  const Flags& f = config_.flags;
  WindowOptions w;
  w.width = f.windowWidth;
  w.height = f.windowHeight;
  w.fullscreen = f.fullscreen;
  w.vsync = !scripted_;
  w.fontPath = config_.fontPath;
  w.atlasCachePath = DefaultAtlasCachePath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  if (int status = window_.Open(w); status != 0) return status;
  if (!OpenStore()) return 3;
  // Scripts run faster than time and are heard by no one.
  if (!scripted_) OpenAudio();
  device_.appVersion = config_.appVersion.empty() ? EH_APP_VERSION : config_.appVersion;
  device_.systemMemoryMB = config_.memoryMB > 0 ? config_.memoryMB : (SystemMemoryMB() > 0 ? SystemMemoryMB() : 4096);
  device_.decimalSeparator = config_.decimalSeparator.empty() ? SystemDecimalSeparator() : config_.decimalSeparator;
  return 0;
}

// A machine without a sound device plays silently and says so once.
void DesktopApp::OpenAudio() {
  std::string why;
  if (!audio_.Open(&why)) std::fprintf(stderr, "horizon: no audio output (%s); playing without sound\n", why.c_str());
}

// A scripted run (a scenario, a screenshot) keeps its save in memory unless
// it is given a data folder: it must never write the player's save with its
// fixed clock. A folder that can't be made leaves the file store playing in
// memory; the game says so.
bool DesktopApp::OpenStore() {
  if (config_.memoryStore || (scripted_ && config_.flags.dataDir.empty())) {
    store_ = std::make_unique<MemoryStore>(&log_);
    return true;
  }
  std::string dir = config_.flags.dataDir;
  if (dir.empty()) dir = DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (dir.empty()) {
    std::fprintf(stderr, "horizon: no data folder: set HOME or pass --data-dir DIR\n");
    return false;
  }
  store_ = std::make_unique<FileStore>(dir + "/save.txt", &log_);
  return true;
}

void DesktopApp::StartRun() {
  ServiceParts parts;
  parts.store = store_.get();
  parts.clock = clock_;
  parts.device = device_;
  parts.log = &log_;
  parts.bridge = appBridge();
  services_ = std::make_unique<ServiceBundle>(parts);
  // soundMaker_ makes them: the first frames never wait for a sound.
  services_->audio().SetSoundsMadeElsewhere(true);
  const uint64_t seed = config_.flags.hasSeed
                            ? config_.flags.seed
                            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine_ = services_->MakeEngine(seed, screenWidth(), screenHeight());
}

void DesktopApp::EndRun() {
  engine_.reset();
  services_.reset();
}

void DesktopApp::RevertStore() {
  // A killed process leaves the store as it was last saved.
  store_.reset();
  OpenStore();
}

void DesktopApp::OnWindowChanged() {
  if (engine_) engine_->input().SetScreenSize(screenWidth(), screenHeight());
  const bool wantPause = window_.wantsPause();
  if (wantPause == pausedByWindow_ || scripted_) return;
  pausedByWindow_ = wantPause;
  audio_.SetPaused(wantPause);
  if (config_.fixedStep && wantPause) pausedAt_ = std::chrono::steady_clock::now();
  if (config_.fixedStep && !wantPause) {
    // While still paused, the game's clock moves by the real time spent in the
    // background, to the millisecond.
    const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - pausedAt_).count();
    ShiftClock(std::round(away * 1000.0) / 1000.0);
  }
  if (engine_) {
    engine_->Pause(wantPause);
    Drain();
  }
  if (wantPause) touches_.CancelAll();
}

void DesktopApp::RunFrame(double delta) {
  const auto t0 = std::chrono::steady_clock::now();
  engine_->input().SetScreenSize(screenWidth(), screenHeight());
  touches_.Publish(engine_->input());
  if (config_.hooks.frameInput) config_.hooks.frameInput(*this, engine_->input());
  engine_->Frame(delta);
  engine_->input().ClearKeys();
  // The mixer moves on with the frames, heard or not, as the simulator's does.
  if (audio_.open()) {
    audio_.Queue(services_->audio().RenderFor(delta));
  } else {
    services_->audio().Skip(delta);
  }
  if (scripted_ || config_.fixedStep) manualClock_.AdvanceSeconds(delta * engine_->time().timeScale);
  if (config_.hooks.frameDone) config_.hooks.frameDone(*engine_);
  const auto t1 = std::chrono::steady_clock::now();
  lastGameMs_ = std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void DesktopApp::Draw() {
  if (!engine_) return;
  const auto t0 = std::chrono::steady_clock::now();
  const bool low = config_.hooks.lowQuality && config_.hooks.lowQuality();
  gl::Renderer& renderer = window_.renderer();
  renderer.Render(*engine_, window_.drawableWidth(), window_.drawableHeight(), window_.gameView(), low);
  const auto t1 = std::chrono::steady_clock::now();
  const gl::RenderStats& rs = renderer.stats();
  FrameStats::Sample sample{lastGameMs_, std::chrono::duration<double, std::milli>(t1 - t0).count(), rs.buildMs,
                            rs.drawCalls, rs.vertices, rs.meshes, 0.0};
  const bool shot = TakeScreenshotIfDue();
  window_.Swap();
  if (firstFrameMs_ < 0) {
    firstFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
  }
  // Written once the frame is shown: encoding the file is no part of showing it.
  if (shot) WriteScreenshot();
  // Everything the process spent since the last frame was shown, on every thread.
  const double cpu = ProcessCpuMs();
  sample.processCpuMs = cpu - lastProcessCpuMs_;
  lastProcessCpuMs_ = cpu;
  stats_.Add(sample);
}

bool DesktopApp::TakeScreenshotIfDue() {
  if (screenshotAt_ < 0 || screenshotTaken_ || gameSeconds_ + 1e-9 < screenshotAt_) return false;
  screenshotTaken_ = true;
  window_.renderer().ReadPixels(window_.drawableWidth(), window_.drawableHeight(), &pixels_);
  return true;
}

void DesktopApp::WriteScreenshot() {
  if (!WritePng(config_.flags.screenshotPath, window_.drawableWidth(), window_.drawableHeight(), pixels_)) {
    std::fprintf(stderr, "horizon: cannot write %s\n", config_.flags.screenshotPath.c_str());
    screenshotFailed_ = true;
  }
}

void DesktopApp::Step(int frames) {
  for (int i = 0; i < frames && engine_ && !window_.quitRequested(); ++i) {
    window_.PollEvents(*this);
    RunFrame(kScriptedDelta);
    gameSeconds_ += kScriptedDelta;
    Draw();
    AfterFrame();
  }
}

// After every frame, in the order the headless host keeps: counted, drained, observed.
void DesktopApp::AfterFrame() {
  ++totalFrames_;
  Drain();
  RestartIfAsked();
  if (afterFrame) afterFrame();
  if (config_.hooks.frameObserved) config_.hooks.frameObserved(*this);
}

void DesktopApp::FirstLaunch() {
  if (config_.hooks.beforeLaunch) config_.hooks.beforeLaunch(*this);
  Launch();
}

int DesktopApp::RunInteractive() {
  if (config_.fixedStep) {
    manualClock_.Set(ThisMinute(systemClock_));
    clock_ = &manualClock_;
  }
  FirstLaunch();
  auto last = std::chrono::steady_clock::now();
  while (!window_.quitRequested() && engine_) {
    const auto frameStart = std::chrono::steady_clock::now();
    window_.PollEvents(*this);
    if (window_.quitRequested()) break;
    if (window_.minimized()) {
      // Nothing to draw: sleep until something happens.
      window_.WaitEvent(250);
      last = std::chrono::steady_clock::now();
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    const double delta = std::chrono::duration<double>(now - last).count();
    last = now;
    const bool ran = !pausedByWindow_;
    if (ran) RunFrame(config_.fixedStep ? kScriptedDelta : delta);
    Draw();
    if (ran) {
      AfterFrame();
    } else {
      Drain();
    }
    // Vsync paces most displays; this caps faster ones (and a display without vsync) at 60 fps.
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
    const double wait = (pausedByWindow_ ? 0.1 : kFrameCap) - spent;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }
  if (config_.hooks.sessionEnd && engine_) config_.hooks.sessionEnd(*this);
  Quit();  // quit callbacks, store flushed
  PrintStats();
  return 0;
}

int DesktopApp::RunScripted() {
  clock_ = &manualClock_;
  const Flags& f = config_.flags;
  if (!f.screenshotPath.empty()) {
    screenshotAt_ = f.afterSeconds >= 0 ? f.afterSeconds : (!config_.hooks.script ? kDefaultScreenshotAfter : 1e30);
  }
  FirstLaunch();
  const int status = config_.hooks.script ? config_.hooks.script(*this) : 0;
  if (!f.screenshotPath.empty() && !screenshotTaken_) FinishScreenshot();
  if (config_.hooks.sessionEnd && engine_) config_.hooks.sessionEnd(*this);
  Quit();
  PrintStats();
  if (screenshotFailed_) return 3;
  return status;
}

// The screenshot still to come: at its time, or now when the script set none.
void DesktopApp::FinishScreenshot() {
  if (screenshotAt_ > 1e29) screenshotAt_ = gameSeconds_;
  if (!engine_) Launch();
  while (!screenshotTaken_ && engine_ && !window_.quitRequested()) Step(1);
  if (!screenshotTaken_ && engine_) {
    // Closed early: shoot what is there.
    screenshotAt_ = 0;
    Draw();
  }
}

void DesktopApp::PrintStats() const {
  if (!config_.flags.stats || stats_.count() == 0) return;
  // The last ten seconds (600 frames at 60 fps), never the first second
  // (shader warm-up and the scene's first frames).
  const size_t n = stats_.count();
  const size_t from = n > 660 ? n - 600 : (n > 120 ? 60 : 0);
  using S = FrameStats::Sample;
  std::printf("first frame shown %.0f ms after the start\n", firstFrameMs_);
  std::printf(
      "frames %zu: draw calls median %.0f (max %.0f), vertices median %.0f, meshes median %.0f, "
      "main thread per frame median %.2f ms (game %.2f ms + renderer %.2f ms, of which %.2f ms building batches "
      "and the rest in GL calls), renderer max %.2f ms, process CPU per frame median %.2f ms (every thread)\n",
      stats_.count() - from, stats_.Median([](const S& s) { return s.drawCalls; }, from),
      stats_.Max([](const S& s) { return s.drawCalls; }, from), stats_.Median([](const S& s) { return s.vertices; }, from),
      stats_.Median([](const S& s) { return s.meshes; }, from),
      stats_.Median([](const S& s) { return s.gameMs + s.renderMs; }, from),
      stats_.Median([](const S& s) { return s.gameMs; }, from), stats_.Median([](const S& s) { return s.renderMs; }, from),
      stats_.Median([](const S& s) { return s.buildMs; }, from),
      stats_.Max([](const S& s) { return s.renderMs; }, from),
      stats_.Median([](const S& s) { return s.processCpuMs; }, from));
}

}  // namespace

void SendWarningsToStderr(Log* log) {
  log->sink = [](const LogLine& line) {
    if (line.level == LogLevel::Warning) std::fprintf(stderr, "[warning] %s\n", line.text.c_str());
  };
}

int RunDesktop(const DesktopConfig& config) {
  DesktopApp app(config);
  if (int status = app.Open(); status != 0) return status;
  return IsScripted(config) ? app.RunScripted() : app.RunInteractive();
}

}  // namespace eh::desktop
