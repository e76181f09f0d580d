// Sound synthesizer: makes short effects and loops from a few numbers, in the
// manner of the classic "sfxr" generators (one oscillator with an envelope,
// pitch slides, vibrato, duty sweep, an arpeggio jump, filters), with several
// layers summed per sound. Pure computation, deterministic: the same recipe
// gives the same samples on every run (noise comes from a seeded generator).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace eh {

enum class Wave : uint8_t { Square, Saw, Triangle, Sine, Noise };

// One oscillator voice of a sound. Times in seconds, frequencies in Hz, slides
// in octaves per second. Zero turns an optional stage off.
struct SynthLayer {
  Wave wave = Wave::Square;
  float start = 0.f;    // delay before this layer begins, in the sound
  float gain = 1.f;     // linear, before the sound is normalised
  // Envelope: rise, hold, fall. `punch` lifts the hold's start by that fraction, fading.
  float attack = 0.f;
  float sustain = 0.1f;
  float decay = 0.2f;
  float punch = 0.f;
  // Pitch.
  float freq = 440.f;
  float slide = 0.f;       // octaves per second
  float slideAccel = 0.f;  // octaves per second, per second
  float minFreq = 20.f;    // the slide stops here
  float maxFreq = 20000.f;
  float vibratoDepth = 0.f;  // fraction of the frequency
  float vibratoRate = 0.f;   // Hz
  float arpFactor = 1.f;     // frequency multiplied by this ...
  float arpTime = 0.f;       // ... this long after the layer began (0: never)
  float repeat = 0.f;        // pitch slides start over with this period (0: never)
  // Square duty cycle, 0..1, and its sweep per second.
  float duty = 0.5f;
  float dutySweep = 0.f;
  // Amplitude tremolo.
  float tremoloDepth = 0.f;  // 0..1
  float tremoloRate = 0.f;   // Hz
  // Filters (0: off). The low-pass cutoff slides in octaves per second.
  float lowpass = 0.f;
  float lowpassSlide = 0.f;
  float resonance = 0.f;  // 0..0.95
  float highpass = 0.f;
  uint32_t seed = 1;  // noise generator seed
};

struct SynthRecipe {
  std::vector<SynthLayer> layers;
  float peak = 0.9f;          // the sound is scaled so its largest sample is this
  float loopCrossfade = 0.f;  // > 0: a loop; the tail is faded into the head over this many seconds
};

// Length in samples of the sound a recipe makes at `sampleRate` (the longest
// layer; a loop is shorter by its crossfade).
[[nodiscard]] int SynthLength(const SynthRecipe& recipe, int sampleRate);

// Renders the recipe to mono samples at `sampleRate`.
[[nodiscard]] std::vector<float> Synthesize(const SynthRecipe& recipe, int sampleRate);

// The same sound made a slice at a time, for a program with one thread that
// makes its sounds between frames: once Run has returned true, Take gives the
// samples Synthesize gives. The recipe must outlive the job.
class SynthJob {
 public:
  SynthJob(const SynthRecipe& recipe, int sampleRate);
  ~SynthJob();
  SynthJob(const SynthJob&) = delete;
  SynthJob& operator=(const SynthJob&) = delete;

  // Renders up to `budget` more samples of the layers; true once all are rendered.
  bool Run(int budget);
  // The finished sound (after Run returned true).
  [[nodiscard]] std::vector<float> Take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace eh
