// Sound bank: the named sounds of the game, each a synthesizer recipe with its
// playback rules (volume, how many may sound at once, pitch variation). The
// samples are made from the recipes once per process: all at once by a back end
// that plays audio (PrepareAll at start), or one by one when first needed.
#pragma once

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
  // Makes every sound now (a back end calls it before its output starts).
  void PrepareAll() const;
  [[nodiscard]] int sampleRate() const { return sampleRate_; }

 private:
  struct Entry {
    std::once_flag made;
    std::vector<float> data;
  };
  std::vector<SoundDef> defs_;
  std::vector<int> lengths_;
  std::unique_ptr<Entry[]> entries_;
  int sampleRate_;
};

// The recipes of the game's sounds.
[[nodiscard]] std::vector<SoundDef> GameSoundDefs();

}  // namespace eh
