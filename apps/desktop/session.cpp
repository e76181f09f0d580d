/*
 * Turns a window session into scenario text and such text back into a session, both by filling in
 * the DesktopConfig and its hooks before the window runs. When recording, the launch hook builds
 * the recorder from the starting state, the frame and clock hooks feed it, and the end hook writes
 * the text and a dump. When replaying, the text is parsed twice, once for commands and once for
 * options, and the options restore that starting state.
 */
#include "session.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "backends/common/system_clock.h"
#include "host/dump.h"
#include "host/run_stats.h"
#include "sim/options.h"
#include "sim/recorder.h"
#include "state/save_code.h"
#include "state/save_keys.h"

namespace eh::desktop {
namespace {

// Writes `text` through a temporary file renamed over `path`.
bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
  // The temporary file lies beside the target, so the rename stays in one folder and a failed
  // write leaves the old file whole.
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, so that an error in the last flush is seen as well.
    out.close();
    if (!out) {
      *error = "cannot write " + tmp;
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    *error = "cannot rename " + tmp + " to " + path;
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool Fail(const std::string& message) {
  std::fprintf(stderr, "horizon: %s\n", message.c_str());
  return false;
}

}  // namespace

// The recorder and what it needs while the window runs.
class SessionRecording {
 public:
  std::string path;
  sim::RecordingHeader header;
  std::unique_ptr<sim::SessionRecorder> recorder;
  RunStats ownStats;
  // Where Finish reads its counts. After UseScriptStats it points outside this object, and that
  // target must live until Finish has run.
  RunStats* stats = &ownStats;

  // The recorder follows the engine's pause state at every event.
  void SyncPause(GameHost& host) {
    // The hooks call this before they record a frame or clock change, so the pause state comes
    // first. A missing engine counts as not paused.
    if (!recorder) return;
    if (host.engine() && host.engine()->paused()) {
      recorder->Pause();
    } else {
      recorder->Resume();
    }
  }

  void Start(GameHost& host, const DesktopConfig& config) {
    sim::RecordingHeader h;
    h.program = std::string("horizon ") + EH_APP_VERSION;
    h.seed = config.flags.seed;
    h.clock = host.Now();
    h.screenWidth = host.screenWidth();
    h.screenHeight = host.screenHeight();
    h.memoryMB = config.memoryMB;
    h.separator = config.decimalSeparator;
    h.version = config.appVersion;
    // Runs before launch, so these are the entries the game starts from. An empty store leaves
    // saveCode empty, and a replay then decodes nothing.
    const auto entries = host.store().Entries();
    if (!entries.empty()) h.saveCode = EncodeSaveCode(entries);
    h.sets = config.flags.sets;
    header = h;
    recorder = std::make_unique<sim::SessionRecorder>(h);
  }

  void Finish(GameHost& host) {
    if (!recorder) return;
    SyncPause(host);
    recorder->Finish();
    // The header holds a single screen size, so a resize can't be replayed; the recording is still
    // written.
    if (host.screenWidth() != header.screenWidth || host.screenHeight() != header.screenHeight) {
      std::fprintf(stderr, "horizon: the window changed size while recording; a replay will differ\n");
    }
    std::string error;
    const std::string dump = BuildDump(host, *stats).dump() + "\n";
    // The recording goes first: if it fails, no dump is written, and if only the dump fails, the
    // recording stays.
    if (!WriteTextFile(path, recorder->text(), &error) ||
        !WriteTextFile(path + ".dump.json", dump, &error)) {
      Fail(error);
      return;
    }
    std::fprintf(stderr, "horizon: recorded %lld frames to %s (its last dump: %s.dump.json)\n",
                 static_cast<long long>(recorder->frames()), path.c_str(), path.c_str());
  }
};

void UseScriptStats(SessionRecording& recording, RunStats* stats) { recording.stats = stats; }

std::shared_ptr<SessionRecording> SetUpRecording(DesktopConfig* config) {
  auto rec = std::make_shared<SessionRecording>();
  rec->path = config->flags.recordPath;
  if (!config->flags.hasSeed) {
    // Stored in the flags, where Start reads it for the header, so the run and its recording share
    // one seed.
    config->flags.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    config->flags.hasSeed = true;
  }
  config->fixedStep = true;
  config->memoryMB = SystemMemoryMB() > 0 ? SystemMemoryMB() : 4096;
  config->decimalSeparator = SystemDecimalSeparator();
  config->appVersion = EH_APP_VERSION;
  DesktopHooks& hooks = config->hooks;
  SessionRecording* r = rec.get();
  // The hooks keep plain pointers, even when copied along with the config. This config must stay
  // in place until launch, when Start reads its final values.
  const DesktopConfig* cfg = config;
  hooks.beforeLaunch = [r, cfg](GameHost& host) { r->Start(host, *cfg); };
  hooks.frameInput = [r](GameHost& host, const Input& input) {
    r->SyncPause(host);
    // Needs the recorder that beforeLaunch makes; SyncPause accepts a null one, this call doesn't.
    r->recorder->Frame(input);
  };
  hooks.frameObserved = [r](GameHost& host) {
    if (r->stats == &r->ownStats) r->ownStats.Observe(host);
  };
  hooks.clockShifted = [r](GameHost& host, double seconds) {
    r->SyncPause(host);
    r->recorder->ClockShift(seconds);
  };
  hooks.clockSet = [r](GameHost& host, const LocalDateTime& t) {
    r->SyncPause(host);
    r->recorder->ClockSet(t);
  };
  hooks.sessionEnd = [r](GameHost& host) { r->Finish(host); };
  return rec;
}

bool SetUpReplay(const std::string& path, DesktopConfig* config, DataOverrides* overrides,
                 std::vector<sim::Command>* commands) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read the recording " + path);
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  sim::ParseError pe;
  std::vector<std::string> words;
  std::vector<int> lines;
  if (!sim::ParseScenario(text, commands, &pe) || !sim::ReadScenarioOptions(text, &words, &lines, &pe)) {
    return Fail(path + ":" + std::to_string(pe.line) + ": " + pe.message);
  }
  // Rebuilds a simulator command line: the words "--save-code" and X become horizon --save-code X
  // -. The pointers lead into `words`, which must not change while argv is in use.
  std::vector<const char*> argv = {"horizon"};
  for (const auto& w : words) argv.push_back(w.c_str());
  argv.push_back("-");
  sim::SimOptions o;
  std::string why;
  if (!sim::ParseOptions(static_cast<int>(argv.size()), argv.data(), &o, &why)) {
    return Fail(path + ":" + std::to_string(lines.empty() ? 1 : lines.front()) + ": bad options: " + why);
  }
  std::vector<PreferenceStore::Entry> entries;
  if (!o.saveCode.empty() && !DecodeSaveCode(o.saveCode, save_keys::CheckEntry, &entries, &why)) {
    int line = lines.front();
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "--save-code") line = lines[i + 1];
    }
    return Fail(path + ":" + std::to_string(line) + ": bad options: --save-code: " + why);
  }
  config->flags.seed = o.seed;
  config->flags.hasSeed = true;
  config->flags.windowWidth = o.screenWidth;
  config->flags.windowHeight = o.screenHeight;
  config->memoryStore = true;
  config->memoryMB = o.memoryMB;
  config->decimalSeparator = o.separator;
  config->appVersion = o.version;
  // Put in front, so overrides already given on the command line come after the recording's: A, B
  // before C.
  overrides->insert(overrides->begin(), o.sets.begin(), o.sets.end());
  const LocalDateTime clock = o.clock;
  // Captures copies, because the hook runs after this function's locals are gone.
  config->hooks.beforeLaunch = [clock, entries](GameHost& host) {
    host.SetClock(clock);
    host.store().Load(entries);
  };
  return true;
}

}  // namespace eh::desktop
