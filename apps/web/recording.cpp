#include "recording.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "host/dump.h"
#include "host/game_host.h"
#include "host/run_stats.h"
#include "host/service_bundle.h"
#include "sim/recorder.h"
#include "state/save_code.h"

namespace eh::web {
namespace {

// The page's engine seen as a host: what the run statistics and the dump read
// (frames counted, the services' events drained, the store, the clock).
class SessionView : public GameHost {
 public:
  SessionView() : GameHost(nullptr) {}
  bool running() const override { return engine_ != nullptr; }
  Engine* engine() override { return engine_; }
  void Step(int) override {}
  TouchTracker& touches() override { return touches_; }
  PreferenceStore& store() override { return engine_->prefs(); }
  LocalDateTime Now() override { return engine_->clock().Now(); }
  void SetClock(const LocalDateTime&) override {}
  void ShiftClock(double) override {}
  int screenWidth() const override { return engine_ ? engine_->input().screenWidth() : 0; }
  int screenHeight() const override { return engine_ ? engine_->input().screenHeight() : 0; }
  double frameDelta() const override { return 1.0 / 60; }

  void Attach(Engine& engine, ServiceBundle* bundle) {
    engine_ = &engine;
    bundle_ = bundle;
  }
  // After a frame, in the order the headless host keeps: counted, drained.
  // The page's own lines ("web: ...") are the back end's, not the game's: a
  // replay has none of them.
  void FrameDone() {
    ++totalFrames_;
    Drain();
    for (auto* lines : {&events_.log, &events_.warnings}) {
      lines->erase(std::remove_if(lines->begin(), lines->end(),
                                  [](const std::string& l) { return l.rfind("web: ", 0) == 0; }),
                   lines->end());
    }
  }

 protected:
  void StartRun() override {}
  void EndRun() override {}
  void RevertStore() override {}
  ServiceBundle* bundle() override { return bundle_; }

 private:
  Engine* engine_ = nullptr;
  ServiceBundle* bundle_ = nullptr;
  TouchTracker touches_;
};

struct WebRecording {
  SessionView view;
  RunStats stats;
  sim::RecordingHeader header;
  std::unique_ptr<sim::SessionRecorder> recorder;
  std::string finalText;

  void SyncPause() {
    Engine* e = view.engine();
    if (e && e->paused()) {
      recorder->Pause();
    } else {
      recorder->Resume();
    }
  }

  std::string Finish() {
    if (!recorder) return {};
    if (!recorder->finished()) {
      SyncPause();
      recorder->Finish(BuildDump(view, stats).dump());
    }
    return recorder->text();
  }
};

}  // namespace

void SetUpRecording(WebOptions* options, WebHooks* hooks) {
  auto rec = std::make_shared<WebRecording>();
  options->fixedStep = true;
  options->seed = static_cast<uint64_t>(std::time(nullptr));
  const uint64_t seed = options->seed;
  auto start = std::move(hooks->start);
  hooks->start = [rec, start, seed](Engine& engine, std::string* error) {
    // The store as the game finds it, before the game's first object reads it.
    rec->view.Attach(engine, nullptr);
    sim::RecordingHeader& h = rec->header;
    h.program = std::string("the web page ") + EH_APP_VERSION;
    h.seed = seed;
    h.clock = engine.clock().Now();
    h.memoryMB = engine.device().systemMemoryMB;
    h.separator = engine.device().decimalSeparator;
    h.version = engine.device().appVersion;
    const auto entries = engine.prefs().Entries();
    if (!entries.empty()) h.saveCode = EncodeSaveCode(entries);
    return start(engine, error);
  };
  hooks->frameInput = [rec](Engine& engine, const Input& input) {
    if (!rec->recorder) {
      // The screen is known once the canvas has its size, at the first frame.
      rec->header.screenWidth = input.screenWidth();
      rec->header.screenHeight = input.screenHeight();
      rec->recorder = std::make_unique<sim::SessionRecorder>(rec->header);
    }
    rec->SyncPause();
    rec->recorder->Frame(input);
  };
  hooks->frameDone = [rec](Engine& engine, ServiceBundle& bundle) {
    rec->view.Attach(engine, &bundle);
    rec->view.FrameDone();
    rec->stats.Observe(rec->view);
  };
  hooks->clockShifted = [rec](Engine&, double seconds) {
    if (!rec->recorder) return;
    rec->SyncPause();
    rec->recorder->ClockShift(seconds);
  };
  hooks->recording = [rec] { return rec->Finish(); };
}

}  // namespace eh::web
