/*
 * Turns a recipe of oscillator layers into mono float samples. A job adds the layers one after
 * another into a buffer of doubles, each through a voice that steps its oscillator, filters and
 * pitch one sample per call, so rendering can stop between samples and go on later. The finishing
 * step then crossfades a loop, or fades out the end of a one-shot, and scales the result to the
 * recipe's peak. Rendering in one call runs the same job.
 */
#include "platform/synth.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace eh {

namespace {

constexpr double kPi = 3.14159265358979323846;

int LayerLength(const SynthLayer& l, int sampleRate) {
  const double seconds = l.start + l.attack + l.sustain + l.decay;
  return static_cast<int>(std::ceil(seconds * sampleRate));
}

int RenderLength(const SynthRecipe& recipe, int sampleRate) {
  int n = 0;
  for (const SynthLayer& l : recipe.layers) n = std::max(n, LayerLength(l, sampleRate));
  return n;
}

// Correction of a naive step at a phase wrap (band-limits squares and saws).
double PolyBlep(double t, double dt) {
  // `t` is the phase and `dt` its step per sample. The result runs from -1 to 0 just after the
  // wrap and from 0 to 1 just before it, so a jump from -1 to 1 meets at 0 from both sides.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Xorshift generator with values from -1 to 1. A zero state would stay zero for good, so
// LayerVoice swaps a seed of 0 for 1.
struct Noise {
  uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

// Envelope level at `t` seconds into the layer.
double Envelope(const SynthLayer& l, double t) {
  // A zero attack or sustain fails its test for `t` >= 0, so it is not divided by. With punch 0.5
  // the hold starts at 1.5 and sinks to 1; the fall is squared, so halfway through it the level is
  // 0.25.
  if (t < l.attack) return t / l.attack;
  t -= l.attack;
  if (t < l.sustain) return 1.0 + l.punch * (1.0 - t / l.sustain);
  t -= l.sustain;
  if (l.decay <= 0.f || t >= l.decay) return 0.0;
  const double x = 1.0 - t / l.decay;
  return x * x;
}

// One layer being rendered. Phase, filters and slides carry over between calls, so Sample must get
// 0, 1, 2 and so on without gaps. The layer is held by reference and must outlive the voice.
class LayerVoice {
 public:
  LayerVoice(const SynthLayer& l, int sampleRate)
      : l_(l), sr_(sampleRate), noise_{l.seed ? l.seed : 1u}, held_(noise_.Next()) {
    Reset();
    cutoff_ = l.lowpass;
    duty_ = l.duty;
    const double rc = l.highpass > 0.f ? 1.0 / (2.0 * kPi * l.highpass) : 0.0;
    hpA_ = rc > 0.0 ? rc / (rc + 1.0 / sr_) : 0.0;
  }

  double Sample(int index) {
    const double t = static_cast<double>(index) / sr_;
    if (l_.repeat > 0.f && t >= nextRepeat_) {
      Reset();
      nextRepeat_ += l_.repeat;
    }
    if (l_.arpTime > 0.f && !arpDone_ && t >= l_.arpTime) {
      freq_ *= l_.arpFactor;
      arpDone_ = true;
    }
    double f = freq_;
    if (l_.vibratoDepth > 0.f) f *= 1.0 + l_.vibratoDepth * std::sin(2.0 * kPi * l_.vibratoRate * t);
    // Keeps `dt` at 0.45 or less, so the two ranges PolyBlep corrects don't overlap and the phase
    // wraps at most once per sample.
    f = std::clamp(f, 1.0, sr_ * 0.45);
    const double dt = f / sr_;
    double v = Oscillator(dt);
    phase_ += dt;
    // Noise holds one value for a whole cycle, so the layer's frequency sets how coarse it is.
    if (phase_ >= 1.0) {
      phase_ -= std::floor(phase_);
      held_ = noise_.Next();
    }
    v = Filter(v);
    double amp = Envelope(l_, t) * l_.gain;
    if (l_.tremoloDepth > 0.f) {
      amp *= 1.0 - l_.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * kPi * l_.tremoloRate * t));
    }
    Advance();
    return v * amp;
  }

 private:
  void Reset() {
    freq_ = l_.freq;
    slide_ = l_.slide;
    arpDone_ = false;
  }

  double Oscillator(double dt) {
    switch (l_.wave) {
      case Wave::Square: {
        const double d = std::clamp(static_cast<double>(duty_), 0.05, 0.95);
        double v = phase_ < d ? 1.0 : -1.0;
        v += PolyBlep(phase_, dt);
        // Moves the falling edge to phase 0, where the same correction fits: with `d` 0.25, phase
        // 0.25 becomes 1 and wraps to 0.
        double shifted = phase_ + (1.0 - d);
        shifted -= std::floor(shifted);
        v -= PolyBlep(shifted, dt);
        return v;
      }
      case Wave::Saw:
        return 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
      case Wave::Triangle:
        return phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
      case Wave::Sine:
        return std::sin(2.0 * kPi * phase_);
      case Wave::Noise:
        return held_;
    }
    return 0.0;
  }

  double Filter(double v) {
    if (cutoff_ > 0.0) {
      if (cutoff_ != kFor_) {
        kFor_ = cutoff_;
        // The cap at a sixth of the sample rate keeps `k_` at 1 or less, as 2 sin(pi/6) is 1; too
        // large a coefficient makes this feedback filter blow up.
        k_ = 2.0 * std::sin(kPi * std::clamp(cutoff_, 10.0, sr_ / 6.0) / sr_);
      }
      const double k = k_;
      const double q = 1.414 * (1.0 - std::clamp(static_cast<double>(l_.resonance), 0.0, 0.95)) + 0.05;
      low_ += k * band_;
      const double high = v - low_ - q * band_;
      band_ += k * high;
      v = low_;
    }
    if (hpA_ > 0.0) {
      const double y = hpA_ * (hpY_ + v - hpX_);
      hpX_ = v;
      hpY_ = y;
      v = y;
    }
    return v;
  }

  void Advance() {
    slide_ += l_.slideAccel / sr_;
    if (slide_ != 0.0) freq_ *= std::exp2(slide_ / sr_);
    freq_ = std::clamp(freq_, static_cast<double>(l_.minFreq), static_cast<double>(l_.maxFreq));
    if (l_.lowpassSlide != 0.f && cutoff_ > 0.0) cutoff_ *= std::exp2(l_.lowpassSlide / sr_);
    duty_ += l_.dutySweep / sr_;
  }

  const SynthLayer& l_;
  double sr_;
  Noise noise_;
  double held_;
  double phase_ = 0.0;
  double freq_ = 0.0;
  double slide_ = 0.0;
  bool arpDone_ = false;
  double nextRepeat_ = 0.0;
  double cutoff_ = 0.0;
  double kFor_ = -1.0, k_ = 0.0;  // filter coefficient and the cutoff it was made for
  double duty_ = 0.5;
  double low_ = 0.0, band_ = 0.0;
  double hpA_ = 0.0, hpX_ = 0.0, hpY_ = 0.0;
};

void Normalise(std::vector<float>& out, float peak) {
  float top = 0.f;
  for (float v : out) top = std::max(top, std::fabs(v));
  if (top <= 0.f) return;
  const float k = peak / top;
  for (float& v : out) v *= k;
}

}  // namespace

int SynthLength(const SynthRecipe& recipe, int sampleRate) {
  const int n = RenderLength(recipe, sampleRate);
  // With 48000 samples rendered and a crossfade of 0.25 s at 48000 Hz, 12000 go into the head and
  // 36000 remain.
  const int fade = static_cast<int>(recipe.loopCrossfade * sampleRate);
  return recipe.loopCrossfade > 0.f ? std::max(1, n - fade) : n;
}

struct SynthJob::State {
  State(const SynthRecipe& r, int rate)
      : recipe(r), sampleRate(rate), mix(static_cast<size_t>(RenderLength(r, rate)), 0.0) {}
  const SynthRecipe& recipe;
  int sampleRate;
  std::vector<double> mix;
  size_t layer = 0;  // the layer being rendered
  std::optional<LayerVoice> voice;
  int begin = 0, count = 0, done = 0;  // its first sample in the mix, its samples, those rendered
};

SynthJob::SynthJob(const SynthRecipe& recipe, int sampleRate)
    : state_(std::make_unique<State>(recipe, sampleRate)) {}

SynthJob::~SynthJob() = default;

// The budget runs on across layers, and an unfinished voice waits in the state for the next call.
// With layers of 100 and 50 samples, a budget of 120 renders 100 and 20; the next call does the
// last 30 and returns true.
bool SynthJob::Run(int budget) {
  State& s = *state_;
  const int total = static_cast<int>(s.mix.size());
  while (budget > 0 && (s.voice || s.layer < s.recipe.layers.size())) {
    if (!s.voice) {
      const SynthLayer& l = s.recipe.layers[s.layer];
      s.voice.emplace(l, s.sampleRate);
      s.begin = static_cast<int>(l.start * s.sampleRate);
      s.count = std::min(LayerLength(l, s.sampleRate) - s.begin, total - s.begin);
      s.done = 0;
    }
    for (; s.done < s.count && budget > 0; ++s.done, --budget) {
      s.mix[static_cast<size_t>(s.begin + s.done)] += s.voice->Sample(s.done);
    }
    if (s.done >= s.count) {
      s.voice.reset();
      ++s.layer;
    }
  }
  return !s.voice && s.layer >= s.recipe.layers.size();
}

std::vector<float> SynthJob::Take() {
  const SynthRecipe& recipe = state_->recipe;
  const int sampleRate = state_->sampleRate;
  const std::vector<double>& mix = state_->mix;
  const int total = static_cast<int>(mix.size());
  const int length = SynthLength(recipe, sampleRate);
  std::vector<float> out(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) out[static_cast<size_t>(i)] = static_cast<float>(mix[static_cast<size_t>(i)]);
  if (recipe.loopCrossfade > 0.f) {
    // The head takes over from the tail's continuation, so the wrap is seamless.
    const int fade = total - length;
    // `fade` is the difference of the two lengths, so `length + i` stays inside the mix. The test
    // against `length` covers a crossfade longer than the part that is kept.
    for (int i = 0; i < fade && i < length; ++i) {
      const double w = static_cast<double>(i) / fade;
      out[static_cast<size_t>(i)] = static_cast<float>(mix[static_cast<size_t>(i)] * w +
                                                       mix[static_cast<size_t>(length + i)] * (1.0 - w));
    }
  } else {
    // A few milliseconds of fade at the very end keep a cut layer from clicking.
    const int tail = std::min(length, sampleRate / 500);
    for (int i = 0; i < tail; ++i) out[static_cast<size_t>(length - 1 - i)] *= static_cast<float>(i) / tail;
  }
  // Comes last, so that the peak holds for the sound as faded.
  Normalise(out, recipe.peak);
  return out;
}

std::vector<float> Synthesize(const SynthRecipe& recipe, int sampleRate) {
  SynthJob job(recipe, sampleRate);
  job.Run(INT_MAX);
  return job.Take();
}

}  // namespace eh
