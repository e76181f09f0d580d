/*
 * Runs the game on a headless platform that lives for one run, while the store, bridge and idle
 * clock belong to the host and outlast it. StartRun lends them to a new platform, and EndRun takes
 * the time back so the next run continues from it.
 */
#include "host/headless_host.h"

#include <utility>

#include "backends/common/file_store.h"

namespace eh {

// The base is built first and copies the hook before config is moved from; the clock then reads
// config_, not the parameter.
HeadlessHost::HeadlessHost(HostConfig config)
    : GameHost(config.start), config_(std::move(config)), idleClock_(config_.clock) {
  OpenStore();
}

HeadlessHost::~HeadlessHost() {
  // The platform was given a raw pointer to the store, so it goes first.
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

void HeadlessHost::StartRun() {
  HeadlessOptions o;
  o.seed = config_.seed;
  o.frameDelta = 1.0 / config_.fps;
  o.screenWidth = config_.screenWidth;
  o.screenHeight = config_.screenHeight;
  o.clockStart = idleClock_;
  o.store = store_.get();
  o.bridge = &bridge_;
  o.audioOut = config_.audioOut;
  platform_ = std::make_unique<HeadlessPlatform>(o);
  platform_->engine().SetDrawsVisuals(false);  // nothing draws a simulated run
  DeviceInfo& d = platform_->device();
  d.appVersion = config_.version;
  d.systemMemoryMB = config_.memoryMB;
  d.decimalSeparator = config_.separator;
}

void HeadlessHost::EndRun() {
  // The time has to be read before the platform and its clock are destroyed.
  idleClock_ = platform_->clock().Now();
  platform_.reset();
  store_->SetLog(&storeLog_);
}

void HeadlessHost::RevertStore() {
  // What a killed process leaves behind: the store as it was last saved.
  if (auto* mem = dynamic_cast<MemoryStore*>(store_.get())) {
    mem->Load(ParseStore(mem->savedText()).entries);
  } else {
    // A file store is reopened from its path, which drops values not yet saved.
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
    RestartIfAsked();
    if (afterFrame) afterFrame();
    // The callback may have quit or killed the application, leaving no platform for the next
    // frame.
    if (!platform_) return;
  }
}

void HeadlessHost::Drain() {
  if (!storeLog_.lines().empty()) {
    for (const LogLine& l : storeLog_.TakeLines()) events_.Add(l);
  }
  GameHost::Drain();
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
    // While closed, fractions are dropped: 2.7 moves the clock by 2 seconds.
    idleClock_ = AddSeconds(idleClock_, static_cast<int64_t>(seconds));
  }
}

}  // namespace eh
