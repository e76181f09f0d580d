/*
 * Runs the game on the headless back end and carries the store, the wall clock and the pending
 * notifications over from one launch to the next. Launch builds a platform on the current store
 * and the kept clock; Step runs frames and after each one drains logs, vibrations and analytics
 * calls into the event buffer. Quit and Kill both go through Stop, which rescues what must outlive
 * the platform; Kill then also puts the store back to what was last saved. A null platform means
 * that no application is running.
 */
#include "sim/host.h"

#include "backends/common/file_store.h"
#include "platform/analytics.h"
#include "platform/haptics.h"

namespace eh::sim {

void EventBuffer::Add(const LogLine& line) {
  auto& list = line.level == LogLevel::Warning ? warnings : log;
  if (list.size() >= kMaxLines) {
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kMaxLines / 2));
    droppedLines += static_cast<int64_t>(kMaxLines / 2);
  }
  list.push_back(line.text);
}

void EventBuffer::Clear() {
  log.clear();
  warnings.clear();
  vibrations.clear();
  analytics.clear();
  scenes.clear();
  droppedLines = 0;
}

GameHost::~GameHost() = default;

HeadlessHost::HeadlessHost(HostConfig config) : config_(std::move(config)), idleClock_(config_.clock) {
  OpenStore();
}

HeadlessHost::~HeadlessHost() {
  // The platform was given a raw pointer to the store, so it must go while the store still exists.
  platform_.reset();
  if (store_) store_->SetLog(nullptr);
}

void HeadlessHost::OpenStore() {
  if (config_.storePath.empty()) {
    store_ = std::make_unique<MemoryStore>(&storeLog_);
  } else {
    store_ = std::make_unique<FileStore>(config_.storePath, &storeLog_);
  }
  store_->SetLog(&storeLog_);
  Drain();
}

void HeadlessHost::Launch() {
  if (platform_) Kill();
  HeadlessOptions o;
  o.seed = config_.seed;
  o.frameDelta = 1.0 / config_.fps;
  o.screenWidth = config_.screenWidth;
  o.screenHeight = config_.screenHeight;
  o.clockStart = idleClock_;
  o.store = store_.get();
  platform_ = std::make_unique<HeadlessPlatform>(o);
  DeviceInfo& d = platform_->device();
  d.appVersion = config_.version;
  d.systemMemoryMB = config_.memoryMB;
  d.decimalSeparator = config_.separator;
  Engine& e = platform_->engine();
  if (config_.registerScenes) config_.registerScenes(e);
  e.LoadScene(config_.firstScene);
  Drain();
}

void HeadlessHost::Stop() {
  // Clock, notifications and undrained events live in the platform, so they are taken out before
  // the reset.
  idleClock_ = platform_->clock().Now();
  lastPending_ = platform_->notifications().pending();
  Drain();
  platform_.reset();
  store_->SetLog(&storeLog_);
}

void HeadlessHost::Quit() {
  if (!platform_) return;
  platform_->engine().Quit();
  Stop();
}

void HeadlessHost::Kill() {
  if (!platform_) return;
  Stop();
  // What a killed process leaves behind: the store as it was last saved.
  if (auto* mem = dynamic_cast<MemoryStore*>(store_.get())) {
    mem->Load(ParseStore(mem->savedText()).entries);
  } else {
    store_.reset();
    OpenStore();
  }
}

void HeadlessHost::Step(int frames) {
  if (!platform_) return;
  for (int i = 0; i < frames; ++i) {
    platform_->Step(1);
    ++totalFrames_;
    Drain();
    if (afterFrame) afterFrame();
    // The callback may have quit or killed the application, which leaves no platform for the next
    // frame.
    if (!platform_) return;
  }
}

void HeadlessHost::Drain() {
  if (!storeLog_.lines().empty()) {
    for (const LogLine& l : storeLog_.TakeLines()) events_.Add(l);
  }
  if (!platform_) return;
  Log& log = platform_->log();
  if (!log.lines().empty()) {
    for (const LogLine& l : log.TakeLines()) events_.Add(l);
  }
  if (!platform_->haptics().requests().empty()) {
    for (int ms : platform_->haptics().TakeRequests()) events_.vibrations.push_back(ms);
  }
  for (std::string& call : platform_->analytics().TakeCalls()) events_.analytics.push_back(std::move(call));
}

const std::vector<Notification>& HeadlessHost::pendingNotifications() {
  return platform_ ? platform_->notifications().pending() : lastPending_;
}

LocalDateTime HeadlessHost::Now() { return platform_ ? platform_->clock().Now() : idleClock_; }

void HeadlessHost::SetClock(const LocalDateTime& t) {
  idleClock_ = t;
  if (platform_) platform_->clock().Set(t);
}

void HeadlessHost::ShiftClock(double seconds) {
  if (platform_) {
    platform_->clock().AdvanceSeconds(seconds);
  } else {
    // The idle clock moves in whole seconds: 1.9 adds 1.
    idleClock_ = AddSeconds(idleClock_, static_cast<int64_t>(seconds));
  }
}

}  // namespace eh::sim
