/*
 * Commands flow from Run to Exec, which picks a handler by kind; a handler that returns false
 * leaves a reason, and Run prints it with the source line and stops. Commands that take game time
 * step the host one frame at a time and check before each step that the application still runs,
 * since a frame may end it. Touch commands all act as finger 0. Dumps, expectations and object
 * lookups are built afresh from the host and stats_, which the after-frame callback feeds.
 */
#include "sim/runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "blackhole/player_controller.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "sim/bots.h"

namespace eh::sim {

namespace {

// JSON text of a value; bytes that are not UTF-8 (a damaged store's keys and
// values, quoted in warnings too) come out as U+FFFD instead of stopping the run.
std::string JsonText(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

// Host and streams are held by reference and must outlive the runner; the destructor still writes
// to the host. The host has one callback slot, so a second runner on it would take over the frame
// statistics.
ScenarioRunner::ScenarioRunner(GameHost& host, std::ostream& out, std::ostream& err, std::string sourceName)
    : host_(host), out_(out), err_(err), sourceName_(std::move(sourceName)) {
  host_.afterFrame = [this] { stats_.Observe(host_); };
}

// The callback holds `this`, so a host that runs on must not keep it.
ScenarioRunner::~ScenarioRunner() { host_.afterFrame = nullptr; }

int ScenarioRunner::Run(const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    std::string error;
    if (!Exec(c, &error)) {
      err_ << sourceName_ << ":" << c.line << ": " << c.source << "\n  " << error << "\n";
      err_.flush();
      return 1;
    }
  }
  return 0;
}

int ScenarioRunner::RunBot(std::string_view name, double seconds) {
  std::string error;
  if (!Bot(name, seconds, &error)) {
    err_ << "bot " << name << ": " << error << "\n";
    return 1;
  }
  return 0;
}

int64_t ScenarioRunner::FramesFor(double seconds) const {
  const double n = std::round(seconds / host_.frameDelta());
  return n < 0 ? 0 : static_cast<int64_t>(n);
}

void ScenarioRunner::Frames(int64_t n) {
  for (int64_t i = 0; i < n && host_.running(); ++i) host_.Step(1);
}

// Projects a point on the plane y = 0 to the screen. Without an engine or a main camera the result
// is (0, 0).
Vec2 ScenarioRunner::WorldPoint(float x, float z) {
  Engine* e = host_.engine();
  const Camera* cam = e ? e->mainCamera() : nullptr;
  if (!cam) return Vec2(0.f);
  const Vec3 s = cam->WorldToScreenPoint(Vec3(x, 0.f, z));
  return Vec2(s.x, s.y);
}

// Resolves the path in a fresh dump, as Expect does, so the same paths work in both. x and z are
// written only on success.
bool ScenarioRunner::WorldOf(const std::string& path, float* x, float* z, std::string* error) {
  const Json dump = BuildDump(host_, stats_);
  Json v;
  std::string why;
  if (!ResolvePath(dump, path, &v, &why)) {
    *error = "unknown path '" + path + "': " + why;
    return false;
  }
  // The order of these tests matters: operator[] throws on a value that is neither an object nor
  // null, and on an object it would insert a missing key as null.
  if (!v.is_object() || !v.contains("x") || !v.contains("z") || !v["x"].is_number() || !v["z"].is_number()) {
    *error = "'" + path + "' is " + JsonText(v) + ", not an object with numbers x and z";
    return false;
  }
  *x = v["x"].get<float>();
  *z = v["z"].get<float>();
  return true;
}

bool ScenarioRunner::NeedRunning(const Command& c, std::string* error) {
  if (!host_.running()) {
    *error = "the application is not running (it quit; 'start' launches it again)";
    return false;
  }
  // Money and Up are let through while paused. The running test has to come first, because the
  // engine is dereferenced here.
  if (host_.engine()->paused() && c.kind != CommandKind::Money && c.kind != CommandKind::Up) {
    *error = "the application is paused ('resume' first)";
    return false;
  }
  return true;
}

bool ScenarioRunner::Exec(const Command& c, std::string* error) {
  switch (c.kind) {
    case CommandKind::Frames:
      if (!NeedRunning(c, error)) return false;
      Frames(c.integer);
      return true;
    case CommandKind::Wait:
      // While the application is paused or closed only the wall clock moves.
      if (!host_.running() || host_.engine()->paused()) {
        host_.ShiftClock(c.num[0]);
        return true;
      }
      Frames(FramesFor(c.num[0]));
      return true;
    case CommandKind::Down:
    case CommandKind::Move:
    case CommandKind::Up:
    case CommandKind::Tap:
    case CommandKind::TapWorld:
    case CommandKind::Swipe:
    case CommandKind::HoldWorld:
    case CommandKind::Press:
    case CommandKind::Key:
      if (!NeedRunning(c, error)) return false;
      return ExecInput(c, error);
    case CommandKind::Pause:
    case CommandKind::Resume:
    case CommandKind::Quit:
    case CommandKind::Start:
    case CommandKind::ClockSet:
    case CommandKind::ClockShift:
      return ExecLifecycle(c, error);
    case CommandKind::Money:
    case CommandKind::StoreSetInt:
    case CommandKind::StoreSetString:
    case CommandKind::StoreRemove:
      return ExecTestAid(c, error);
    case CommandKind::Export:
    case CommandKind::Import:
    case CommandKind::Clipboard:
      return ExecSaveCode(c, error);
    case CommandKind::Dump:
      out_ << JsonText(BuildDump(host_, stats_)) << "\n";
      out_.flush();
      // Cleared after printing, so the next dump lists only what came later. Expect clears
      // nothing, so several expectations in a row see the same events.
      host_.events().Clear();
      // live.peak, like the events, covers the time since the previous dump.
      stats_.ResetPeak(LiveCounts::Of(host_.engine()));
      return true;
    case CommandKind::Expect:
      return Expect(c, error);
    case CommandKind::Bot:
      if (!NeedRunning(c, error)) return false;
      return Bot(c.text, c.num[0], error);
  }
  *error = "unknown command";
  return false;
}

// Touches, buttons and keys; the application runs and is not paused.
bool ScenarioRunner::ExecInput(const Command& c, std::string* error) {
  TouchTracker& touches = host_.touches();
  const Vec2 at(static_cast<float>(c.num[0]), static_cast<float>(c.num[1]));
  switch (c.kind) {
    case CommandKind::Down:
      touches.Down(0, at);
      return true;
    case CommandKind::Move:
      if (!touches.AnyDown()) {
        *error = "finger 0 is not down ('down X Y' first)";
        return false;
      }
      touches.Move(0, at);
      return true;
    case CommandKind::Up:
      touches.Up(0);
      return true;
    case CommandKind::Tap:
      TapAt(at);
      return true;
    case CommandKind::TapWorld: {
      // For this command `at.y` carries the world z, not a screen height; a path in c.text
      // replaces both numbers.
      float x = at.x, z = at.y;
      if (!c.text.empty() && !WorldOf(c.text, &x, &z, error)) return false;
      TapAt(WorldPoint(x, z));
      return true;
    }
    case CommandKind::Swipe:
      Swipe(at, Vec2(static_cast<float>(c.num[2]), static_cast<float>(c.num[3])), c.num[4]);
      return true;
    case CommandKind::HoldWorld:
      HoldWorld(at.x, at.y, c.num[2]);
      return true;
    case CommandKind::Press:
      return Press(c.text, error);
    case CommandKind::Key:
      // Pressed before the frame runs, so that this frame gets it. The command thus takes one
      // frame, which the recorder relies on when it leaves a key frame out of its count.
      host_.engine()->input().PressKey(c.text);
      Frames(1);
      return true;
    default:
      *error = "not an input command";
      return false;
  }
}

// Down and up fall in separate frames, so a tap takes two. If the first frame ends the
// application, no lift is sent and the second call does nothing.
void ScenarioRunner::TapAt(Vec2 p) {
  host_.touches().Down(0, p);
  Frames(1);
  if (host_.running()) host_.touches().Up(0);
  Frames(1);
}

void ScenarioRunner::Swipe(Vec2 a, Vec2 b, double seconds) {
  // At least one step keeps the division below from being by zero. 0.1 s at 60 frames per second
  // gives n = 6: t runs 1/6, 2/6 up to 1, and with the down and up frames the swipe takes 8.
  const int64_t n = std::max<int64_t>(1, FramesFor(seconds));
  host_.touches().Down(0, a);
  Frames(1);
  for (int64_t i = 1; i <= n && host_.running(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    host_.touches().Move(0, a + (b - a) * t);
    Frames(1);
  }
  if (host_.running()) host_.touches().Up(0);
  Frames(1);
}

void ScenarioRunner::HoldWorld(float x, float z, double seconds) {
  // The frame that puts the finger down is the first of these n, unlike in Swipe: 0.1 s at 60
  // frames per second is 6 frames held, then one for the lift.
  const int64_t n = std::max<int64_t>(1, FramesFor(seconds));
  host_.touches().Down(0, WorldPoint(x, z));
  Frames(1);
  // The finger stays over the world point while the camera moves.
  for (int64_t i = 1; i < n && host_.running(); ++i) {
    host_.touches().Move(0, WorldPoint(x, z));
    Frames(1);
  }
  if (host_.running()) host_.touches().Up(0);
  Frames(1);
}

// Pause, resume, quit, start and the wall clock.
bool ScenarioRunner::ExecLifecycle(const Command& c, std::string* error) {
  switch (c.kind) {
    case CommandKind::Pause:
    case CommandKind::Resume: {
      if (!host_.running()) {
        *error = "the application is not running";
        return false;
      }
      Engine& e = *host_.engine();
      const bool pause = c.kind == CommandKind::Pause;
      if (e.paused() != pause) {
        // A held finger does not outlast a pause: the script needs a new `down` after `resume`.
        // The recorder drops its finger at a pause for the same reason.
        if (pause) host_.touches().CancelAll();
        e.Pause(pause);
      }
      return true;
    }
    case CommandKind::Quit:
      if (!host_.running()) {
        *error = "the application is not running";
        return false;
      }
      host_.Quit();
      return true;
    case CommandKind::Start:
      // Starting while running stands for a killed process: no quit callbacks,
      // and what was not flushed to storage is lost.
      host_.Launch();
      return true;
    case CommandKind::ClockSet:
      host_.SetClock(c.dateTime);
      return true;
    case CommandKind::ClockShift:
      host_.ShiftClock(c.num[0]);
      return true;
    default:
      *error = "not a lifecycle command";
      return false;
  }
}

// Money and the store, set directly as a damaged or older save would.
bool ScenarioRunner::ExecTestAid(const Command& c, std::string* error) {
  switch (c.kind) {
    case CommandKind::Money: {
      // Checked here and not in Exec, since the store commands also work with the application
      // closed.
      if (!NeedRunning(c, error)) return false;
      PlayerController* pc = PlayerController::instance.get();
      if (!pc) {
        *error = "no black hole (PlayerController) in scene '" + host_.engine()->scene().name() + "'";
        return false;
      }
      pc->UpdatePlayerPoints(c.integer);
      return true;
    }
    case CommandKind::StoreSetInt: host_.store().SetInt(c.text, static_cast<int>(c.integer)); break;
    case CommandKind::StoreSetString: host_.store().SetString(c.text, c.value.get<std::string>()); break;
    case CommandKind::StoreRemove: host_.store().DeleteKey(c.text); break;
    default:
      *error = "not a test aid";
      return false;
  }
  // Only the store commands get here. Saving at once keeps the change through a `start` that
  // replaces a running application, which loses what was not flushed.
  host_.store().Save();
  return true;
}

bool ScenarioRunner::Press(const std::string& name, std::string* error) {
  Engine& e = *host_.engine();
  // Press uses finger 0 itself, so a finger held by an earlier `down` would be mixed into the tap.
  if (host_.touches().AnyDown()) {
    *error = "press " + name + ": finger 0 is down ('up' first)";
    return false;
  }
  Button* b = FindButton(e, name);
  if (!b) {
    *error = "press " + name + ": no button named '" + name + "' in scene '" + e.scene().name() + "'";
    return false;
  }
  Vec2 p;
  std::string why;
  if (!ButtonTapPoint(e, *b, &p, &why)) {
    *error = "press " + name + ": cannot press it: " + why;
    return false;
  }
  host_.touches().Down(0, p);
  Frames(1);
  if (host_.running()) host_.touches().Up(0);
  Frames(1);
  return true;
}

bool ScenarioRunner::Expect(const Command& c, std::string* error) {
  const Json dump = BuildDump(host_, stats_);
  Json actual;
  std::string why;
  if (!ResolvePath(dump, c.text, &actual, &why)) {
    *error = "unknown path '" + c.text + "': " + why;
    return false;
  }
  const bool ok = CompareValues(actual, c.op, c.value, &why);
  if (ok) return true;
  std::string shown = JsonText(actual);
  if (shown.size() > 2000) shown = shown.substr(0, 2000) + "...";
  *error = "expectation failed\n  path:     " + c.text + "\n  expected: " + OpName(c.op) + " " +
           JsonText(c.value) + "\n  actual:   " + shown;
  if (!why.empty()) *error += "\n  (" + why + ")";
  return false;
}

bool ScenarioRunner::Bot(std::string_view name, double seconds, std::string* error) {
  // Written sim::Bot because the member function of the same name hides the class here.
  std::unique_ptr<sim::Bot> bot = MakeBot(name);
  if (!bot) {
    *error = "unknown bot '" + std::string(name) + "'";
    return false;
  }
  // Needed although Exec has checked already: RunBot comes here directly.
  if (!host_.running()) {
    *error = "the application is not running";
    return false;
  }
  if (host_.engine()->paused()) {
    *error = "the application is paused";
    return false;
  }
  const int64_t frames = FramesFor(seconds);
  const auto start = std::chrono::steady_clock::now();
  const double playStart = host_.playSeconds();
  for (int64_t i = 0; i < frames && host_.running(); ++i) {
    bot->BeforeFrame(host_);
    host_.Step(1);
  }
  bot->Finish(host_);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A difference, so play before the bot started does not count: 600 s played in 2 s of real time
  // prints 300x.
  const double played = host_.playSeconds() - playStart;
  std::string line = std::string(name) + ": " + Fixed(played, 0) + " s of play in " + Fixed(wall, 2) +
                     " s (" + (wall > 0 ? Fixed(played / wall, 0) : std::string("inf")) + "x real time)";
  // Negative means not yet. These figures come from stats_, which is not reset here, so events
  // before the bot started are included.
  line += stats_.firstBossAt >= 0 ? "; first boss fell at " + Fixed(stats_.firstBossAt, 1) + " s"
                                  : std::string("; no boss fell");
  line += stats_.firstBigBangAt >= 0 ? "; first Big Bang at " + Fixed(stats_.firstBigBangAt, 1) + " s"
                                     : std::string("; no Big Bang");
  line += "; bosses won " + std::to_string(stats_.bossesWon) + ", Big Bangs " + std::to_string(stats_.bigBangs);
  out_ << line << "\n";
  out_.flush();
  return true;
}

}  // namespace eh::sim
