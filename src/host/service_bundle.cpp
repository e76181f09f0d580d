/*
 * Settles for each optional service whether the back end's or the bundle's own is used, and hands
 * engines pointers to the result. What the game produces gathers in those services until DrainInto
 * moves it to an EventBuffer or Discard drops it. The length cap applies only on entry to the
 * buffer.
 */
#include "host/service_bundle.h"

namespace eh {

namespace {

// Appends to a list of at most kMaxLines entries, dropping the older half when full.
template <class T>
void PushCapped(std::vector<T>& list, T value, int64_t* dropped) {
  // At 10000 entries the oldest 5000 go and the new one becomes number 5001, so the costly shift
  // happens once per 5000 additions, not on each.
  if (list.size() >= EventBuffer::kMaxLines) {
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(EventBuffer::kMaxLines / 2));
    *dropped += static_cast<int64_t>(EventBuffer::kMaxLines / 2);
  }
  list.push_back(std::move(value));
}

}  // namespace

void EventBuffer::Add(const LogLine& line) {
  // Every level other than Warning lands in the log list; both lists share one drop counter.
  PushCapped(line.level == LogLevel::Warning ? warnings : log, line.text, &droppedLines);
}

void EventBuffer::AddVibration(int ms) { PushCapped(vibrations, ms, &droppedEvents); }
void EventBuffer::AddAnalytics(std::string call) { PushCapped(analytics, std::move(call), &droppedEvents); }
void EventBuffer::AddSound(std::string name) { PushCapped(sounds, std::move(name), &droppedEvents); }
void EventBuffer::AddScene(std::string name) { PushCapped(scenes, std::move(name), &droppedEvents); }

// The drop counters restart too, so they describe only the time since the last Clear.
void EventBuffer::Clear() {
  log.clear();
  warnings.clear();
  vibrations.clear();
  sounds.clear();
  analytics.clear();
  scenes.clear();
  droppedLines = 0;
  droppedEvents = 0;
}

// Members initialise in declaration order, so ownAudio_ must stay declared before audio_, which
// takes its pointer.
ServiceBundle::ServiceBundle(const ServiceParts& parts)
    : store_(parts.store),
      clock_(parts.clock),
      device_(parts.device),
      log_(parts.log ? parts.log : &ownLog_),
      haptics_(parts.haptics ? parts.haptics : &ownHaptics_),
      ownAudio_(parts.audio ? nullptr : std::make_unique<Audio>()),
      audio_(parts.audio ? parts.audio : ownAudio_.get()),
      bridge_(parts.bridge ? parts.bridge : &ownBridge_) {}

Services ServiceBundle::services() {
  Services s;
  s.prefs = store_;
  s.log = log_;
  s.clock = clock_;
  s.device = &device_;
  s.haptics = haptics_;
  s.audio = audio_;
  s.notifications = &notifications_;
  s.analytics = &analytics_;
  s.bridge = bridge_;
  return s;
}

// The engine receives pointers to members of this bundle, so the bundle has to outlive it.
std::unique_ptr<Engine> ServiceBundle::MakeEngine(uint64_t seed, int width, int height) {
  auto engine = std::make_unique<Engine>(services(), seed);
  engine->input().SetScreenSize(width, height);
  return engine;
}

void ServiceBundle::DrainInto(EventBuffer& events) {
  if (!log_->lines().empty()) {
    for (const LogLine& l : log_->TakeLines()) events.Add(l);
  }
  if (!haptics_->requests().empty()) {
    for (int ms : haptics_->TakeRequests()) events.AddVibration(ms);
  }
  for (std::string& call : analytics_.TakeCalls()) events.AddAnalytics(std::move(call));
  for (std::string& name : audio_->TakePlayed()) events.AddSound(std::move(name));
}

void ServiceBundle::Discard() {
  if (!log_->lines().empty()) log_->TakeLines();
  if (!haptics_->requests().empty()) haptics_->TakeRequests();
  analytics_.TakeCalls();
  audio_->TakePlayed();
}

}  // namespace eh
