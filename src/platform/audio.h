// Audio: the service the game plays its sounds through. The game plays named
// sounds of the game's sound bank with a volume, a pitch and a pan, loops a
// track, and switches all sound on or off. A back end takes the mixed output
// of each frame's time (RenderFor) for its device or, with no device, moves the
// mixer on by the same time (Skip): either way the mixer keeps step with the
// game's frames, so what is heard, and which voices a voice limit lets in, is
// the same with a device or without. Every voice that starts is recorded by
// name until TakePlayed(), so tests and the simulator can tell what was heard.
// Game-side calls come from the main thread; Render may come from any thread.
#pragma once

#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mixer.h"
#include "platform/sound_bank.h"

namespace eh {

class Audio {
 public:
  // Plays the game's sounds (SoundBank::Game()), or those of `bank` (not owned).
  Audio();
  explicit Audio(const SoundBank& bank, uint32_t pitchSeed = 0x9e3779b9u);
  virtual ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Starts the sound called `name`: `volume` linear (1 = as made), `pitch` a speed
  // factor (2 = an octave up), `pan` -1 left ... 1 right. Nothing happens while
  // sound is off or the application is paused, or when the sound's voices are
  // all busy with voices that only just began.
  void Play(std::string_view name, float volume = 1.f, float pitch = 1.f, float pan = 0.f);
  // Keeps the looping track `name` playing at `volume` (a second call while it
  // plays changes nothing); StopLoop fades it out.
  void Loop(std::string_view name, float volume = 1.f);
  void StopLoop(std::string_view name);

  // The master switch: off silences everything and refuses new sounds; loops
  // go on inaudibly, so they are heard again when sound comes back on.
  void SetEnabled(bool on);
  [[nodiscard]] bool enabled() const;
  // The application is paused or hidden: silent, no new sounds (the engine calls it).
  void SetSuspended(bool suspended);
  [[nodiscard]] bool suspended() const;

  // Back end: the device's rate in frames per second (default 48000).
  void SetOutputRate(int hz);
  // Back end that makes the bank's sounds itself (on a thread, or between
  // frames): a voice whose sound is not made yet is silent until it is, and
  // RenderFor never makes one (see Mixer::SetMakesSounds).
  void SetSoundsMadeElsewhere(bool elsewhere);
  // Back end: writes `frames` frames of interleaved stereo floats to `out`.
  void Render(float* out, int frames);
  // Back end with a device: mixes the output frames that `seconds` stand for
  // (the fraction of a frame carried to the next call) into a buffer of the
  // service's, valid until the next call. Empty while suspended.
  std::span<const float> RenderFor(double seconds);
  // Back end without a device: moves voices on by `seconds` of output, exactly
  // as RenderFor would.
  void Skip(double seconds);

  // Names of the sounds started since construction or the last TakePlayed(), in order.
  [[nodiscard]] std::vector<std::string> played() const;
  std::vector<std::string> TakePlayed();
  // Voices sounding now (of `name`, or all when empty).
  [[nodiscard]] int ActiveVoices(std::string_view name = {}) const;
  [[nodiscard]] const SoundBank& bank() const { return bank_; }

 private:
  bool StartLocked(int id, float volume, float pitch, float pan);
  int IdOf(std::string_view name) const;
  int FramesForLocked(double seconds);

  static constexpr size_t kMaxRecorded = 4096;  // older names are dropped first

  mutable std::mutex mutex_;
  const SoundBank& bank_;
  Mixer mixer_;
  std::vector<int> played_;
  bool enabled_ = true;
  bool suspended_ = false;
  double frameRemainder_ = 0.0;  // of RenderFor and Skip
  std::vector<float> frameOut_;
};

}  // namespace eh
