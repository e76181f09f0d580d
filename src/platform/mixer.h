// Mixer: plays voices of a sound bank into interleaved stereo float samples.
// Each sound has a voice limit; a new voice over the limit takes the place of
// the oldest one once that has played a little, and is refused before that, so
// fifty hits in one frame start only as many voices as the limit allows. Every
// voice's pitch varies a little, from a generator of the mixer's own (never the
// game's). A peak limiter after the sum keeps every sample within full scale.
// Not thread-safe by itself: the Audio service serialises calls.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/sound_bank.h"

namespace eh {

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr float kCeiling = 0.98f;  // largest output sample

  explicit Mixer(const SoundBank& bank, uint32_t seed = 0x9e3779b9u);

  // Output rate of Mix() and Skip(), in frames per second (default: the bank's rate).
  void SetOutputRate(int hz);
  [[nodiscard]] int outputRate() const { return outputRate_; }
  // Master gain before the limiter.
  void SetMasterGain(float gain) { master_ = gain; }
  // Off: the bank's sounds are made elsewhere (a thread, or slices between
  // frames), and a voice whose sound is not made yet keeps time in silence
  // until it is. On (the default): Mix makes a voice's sound when it first needs it.
  void SetMakesSounds(bool on) { makesSounds_ = on; }

  // Starts sound `id` at `volume` (linear), `pitch` (playback speed, before the
  // sound's own variation) and `pan` (-1 left ... 1 right). A looping sound
  // plays until StopLoop. Returns false when the voice was refused.
  bool Start(int id, float volume, float pitch, float pan);
  // Fades out every voice of sound `id` (loops included).
  void Stop(int id);
  void StopAll();
  // Voices sounding now (of sound `id`, or of all sounds with -1); fading ones not counted.
  [[nodiscard]] int ActiveVoices(int id = -1) const;

  // Adds `frames` frames of every voice into `out` (2 × frames floats, overwritten).
  void Mix(float* out, int frames);
  // Moves every voice on by `frames` frames without output (a back end with no device).
  void Skip(int frames);

 private:
  struct Voice {
    const float* data = nullptr;  // the sound's samples, fetched by the first Mix once made (Skip needs none)
    uint64_t pos = 0;   // source position, 32.32 fixed point
    uint64_t step = 0;  // per output frame
    uint64_t end = 0;   // source length, 32.32
    float gainL = 0.f, gainR = 0.f;
    int sound = -1;
    int fadeLeft = 0;   // > 0: fading out over this many more frames
    int64_t age = 0;    // output frames since the start
    uint64_t serial = 0;
    bool loop = false;
    bool active = false;
  };

  float NextJitter();
  int FreeSlot();
  void MixVoice(Voice& v, float* acc, int frames);
  void SkipVoice(Voice& v, int frames);
  void Limit(float* out, int frames);

  const SoundBank& bank_;
  std::array<Voice, kMaxVoices> voices_{};
  std::vector<float> acc_;
  uint32_t rng_;
  uint64_t serial_ = 0;
  int outputRate_;
  int fadeFrames_;
  int minAge_;  // a voice younger than this is never replaced
  float master_ = 0.7f;
  bool makesSounds_ = true;
  float limiterGain_ = 1.f;
  float release_;
};

}  // namespace eh
