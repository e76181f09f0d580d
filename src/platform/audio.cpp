/*
 * Turns sound names into bank ids and drives one mixer under one mutex, so that a device thread
 * can pull output while the game starts sounds. Play and Loop start voices; Render, RenderFor and
 * Skip move them on. The two silencing flags differ: suspension holds the voices where they are,
 * while switching sound off lets the mixer run and blanks its output. Functions ending in Locked
 * need the caller to hold the mutex.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cassert>

namespace eh {

Audio::Audio() : Audio(SoundBank::Game()) {}

Audio::Audio(const SoundBank& bank, uint32_t pitchSeed) : bank_(bank), mixer_(bank, pitchSeed) {}

Audio::~Audio() = default;

// Reads only the bank, so callers use it before taking the lock. Where asserts are compiled out an
// unknown name gives a negative id, and the callers then do nothing.
int Audio::IdOf(std::string_view name) const {
  const int id = bank_.Find(name);
  assert(id >= 0 && "no sound of that name in the bank");
  return id;
}

bool Audio::StartLocked(int id, float volume, float pitch, float pan) {
  if (!mixer_.Start(id, volume, pitch, pan)) return false;
  // At 4096 names the oldest 2048 go in one erase, so the cost of shifting the list falls on few
  // starts.
  if (played_.size() >= kMaxRecorded) {
    played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(kMaxRecorded / 2));
  }
  played_.push_back(id);
  return true;
}

void Audio::Play(std::string_view name, float volume, float pitch, float pan) {
  const int id = IdOf(name);
  if (id < 0) return;
  std::lock_guard lock(mutex_);
  if (!enabled_ || suspended_) return;
  StartLocked(id, volume, pitch, pan);
}

void Audio::Loop(std::string_view name, float volume) {
  const int id = IdOf(name);
  if (id < 0) return;
  std::lock_guard lock(mutex_);
  if (mixer_.ActiveVoices(id) > 0) return;
  if (enabled_) {
    StartLocked(id, volume, 1.f, 0.f);
  } else {
    // Goes past StartLocked so that a track nobody hears is not recorded as played.
    mixer_.Start(id, volume, 1.f, 0.f);  // runs unheard until sound comes on
  }
}

void Audio::StopLoop(std::string_view name) {
  const int id = IdOf(name);
  if (id < 0) return;
  std::lock_guard lock(mutex_);
  mixer_.Stop(id);
}

void Audio::SetEnabled(bool on) {
  std::lock_guard lock(mutex_);
  if (enabled_ == on) return;
  enabled_ = on;
  if (on) return;
  // One-shots end; loops keep their place.
  for (int id = 0; id < bank_.size(); ++id) {
    if (!bank_.def(id).loop) mixer_.Stop(id);
  }
}

bool Audio::enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void Audio::SetSuspended(bool suspended) {
  std::lock_guard lock(mutex_);
  suspended_ = suspended;
}

bool Audio::suspended() const {
  std::lock_guard lock(mutex_);
  return suspended_;
}

void Audio::SetOutputRate(int hz) {
  std::lock_guard lock(mutex_);
  mixer_.SetOutputRate(hz);
}

void Audio::SetSoundsMadeElsewhere(bool elsewhere) {
  std::lock_guard lock(mutex_);
  mixer_.SetMakesSounds(!elsewhere);
}

void Audio::Render(float* out, int frames) {
  std::lock_guard lock(mutex_);
  if (suspended_) {
    std::fill(out, out + 2 * frames, 0.f);
    return;
  }
  mixer_.Mix(out, frames);
  // The mix still runs first, since it is what moves the loops on while sound is off.
  if (!enabled_) std::fill(out, out + 2 * frames, 0.f);
}

int Audio::FramesForLocked(double seconds) {
  // Written as a negated test so that a NaN time also gives 0 frames.
  if (suspended_ || !(seconds > 0.0)) return 0;
  const double frames = seconds * mixer_.outputRate() + frameRemainder_;
  // The cut-off fraction is carried on, so rounding never adds up. At 44100 Hz, calls of 0.125 s
  // stand for 5512.5 frames each: the first returns 5512 and keeps 0.5, the second returns 5513
  // and keeps 0.
  const int whole = static_cast<int>(frames);
  frameRemainder_ = frames - whole;
  return whole;
}

std::span<const float> Audio::RenderFor(double seconds) {
  std::lock_guard lock(mutex_);
  const int frames = FramesForLocked(seconds);
  frameOut_.resize(2 * static_cast<size_t>(frames));
  if (frames == 0) return {};
  mixer_.Mix(frameOut_.data(), frames);
  if (!enabled_) std::fill(frameOut_.begin(), frameOut_.end(), 0.f);
  return frameOut_;
}

void Audio::Skip(double seconds) {
  std::lock_guard lock(mutex_);
  if (const int frames = FramesForLocked(seconds); frames > 0) mixer_.Skip(frames);
}

std::vector<std::string> Audio::played() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  names.reserve(played_.size());
  for (int id : played_) names.push_back(bank_.def(id).name);
  return names;
}

std::vector<std::string> Audio::TakePlayed() {
  // played() takes the mutex itself, so it must return before the lock below; a std::mutex can't
  // be locked twice by one thread.
  std::vector<std::string> names = played();
  std::lock_guard lock(mutex_);
  played_.clear();
  return names;
}

int Audio::ActiveVoices(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return mixer_.ActiveVoices(name.empty() ? -1 : bank_.Find(name));
}

}  // namespace eh
