// Sound bank: the named sounds of the game, each a synthesizer recipe with its
// playback rules (volume, how many may sound at once, pitch variation). The
// samples are made from the recipes once per process: by a back end that plays
// audio (all at once on a thread of its own, or a slice at a time between
// frames), or one by one when first needed.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/synth.h"

namespace eh {

struct SoundDef {
  std::string name;
  SynthRecipe recipe;
  float volume = 1.f;        // gain of every voice of this sound
  int maxVoices = 4;         // voices of this sound that may sound at once
  float pitchJitter = 0.f;   // each voice's pitch varies by up to this fraction, either way
  bool loop = false;         // a track that loops (its recipe has a crossfade)
};

class SoundBank {
 public:
  static constexpr int kSampleRate = 48000;

  explicit SoundBank(std::vector<SoundDef> defs, int sampleRate = kSampleRate);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // The game's sounds (see game_sounds.cpp), made once per process; thread-safe.
  static const SoundBank& Game();

  // Index of the sound called `name`, or -1.
  [[nodiscard]] int Find(std::string_view name) const;
  [[nodiscard]] int size() const { return static_cast<int>(defs_.size()); }
  [[nodiscard]] const SoundDef& def(int id) const { return defs_[static_cast<size_t>(id)]; }
  // Length in samples, known without making the sound.
  [[nodiscard]] int length(int id) const { return lengths_[static_cast<size_t>(id)]; }
  // The samples (length() of them, then one guard sample: 0, or the first sample
  // of a loop), made on first use. Safe from any thread.
  [[nodiscard]] const float* samples(int id) const;
  // The samples when they are made already, else null; never makes them. Safe from any thread.
  [[nodiscard]] const float* ReadySamples(int id) const;
  // Makes every sound now.
  void PrepareAll() const;
  // Makes the sounds not made yet, shortest first, rendering at most `budget`
  // samples per call; true (and nothing done) once every sound is made. One
  // thread at a time (samples() may run beside it on another).
  bool PrepareSome(int budget) const;
  [[nodiscard]] int sampleRate() const { return sampleRate_; }

 private:
  struct Entry {
    std::once_flag made;
    std::vector<float> data;
    std::atomic<bool> ready{false};  // data is complete
  };
  void Fill(int id, std::vector<float> samples) const;
  std::vector<SoundDef> defs_;
  std::vector<int> lengths_;
  std::unique_ptr<Entry[]> entries_;
  int sampleRate_;
  mutable std::unique_ptr<SynthJob> job_;  // PrepareSome's sound in the making
  mutable int jobId_ = -1;
};

// The recipes of the game's sounds.
[[nodiscard]] std::vector<SoundDef> GameSoundDefs();

}  // namespace eh
