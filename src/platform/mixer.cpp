/*
 * Plays sounds from a bank through a fixed set of voices and mixes them into interleaved stereo
 * floats. Start sets up a voice, Mix adds the active voices into acc_ and Limit scales that sum
 * into the output, while Skip advances the voices without producing sound. Positions and steps are
 * 32.32 fixed point: whole samples in the upper half, the fraction in the lower. Stopped or
 * displaced voices usually fade out over fadeFrames_ and keep their slot until then.
 */
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace eh {

namespace {
constexpr double kFixedOne = 4294967296.0;  // 1 << 32
constexpr float kFadeSeconds = 0.004f;      // a replaced or stopped voice fades this long
constexpr float kMinAgeSeconds = 0.05f;     // a voice this young is never replaced
constexpr float kReleaseSeconds = 0.15f;    // the limiter's recovery time constant
}  // namespace

// A zero seed becomes 1, since the shift-and-xor generator would stay at zero forever.
Mixer::Mixer(const SoundBank& bank, uint32_t seed) : bank_(bank), rng_(seed ? seed : 1u) {
  SetOutputRate(bank.sampleRate());
}

// Turns the time constants into frame counts: at 48000 Hz a fade is 192 frames and the minimum age
// 2400. A rate of zero or less falls back to the bank's. A fade lasts at least one frame because
// MixVoice divides by fadeFrames_.
void Mixer::SetOutputRate(int hz) {
  outputRate_ = hz > 0 ? hz : bank_.sampleRate();
  fadeFrames_ = std::max(1, static_cast<int>(kFadeSeconds * static_cast<float>(outputRate_)));
  minAge_ = static_cast<int>(kMinAgeSeconds * static_cast<float>(outputRate_));
  release_ = 1.f - std::exp(-1.f / (kReleaseSeconds * static_cast<float>(outputRate_)));
}

float Mixer::NextJitter() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // Dropping 8 bits leaves 24, which a float holds exactly.
  return static_cast<float>(rng_ >> 8) / 8388608.f - 1.f;  // -1 ... 1
}

// Returns -1 when every voice is looping or too young to replace. A smaller serial means an
// earlier start.
int Mixer::FreeSlot() {
  for (int i = 0; i < kMaxVoices; ++i) {
    if (!voices_[static_cast<size_t>(i)].active) return i;
  }
  // All taken: the oldest one-shot that has played long enough gives way at once.
  int oldest = -1;
  for (int i = 0; i < kMaxVoices; ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    if (v.loop || v.age < minAge_) continue;
    if (oldest < 0 || v.serial < voices_[static_cast<size_t>(oldest)].serial) oldest = i;
  }
  return oldest;
}

bool Mixer::Start(int id, float volume, float pitch, float pan) {
  if (id < 0 || id >= bank_.size()) return false;
  const SoundDef& def = bank_.def(id);
  // Over the sound's limit, the oldest of its voices makes room, unless it only just began.
  Voice* oldest = nullptr;
  int sounding = 0;
  for (Voice& v : voices_) {
    // Voices already fading do not count towards the limit, so one voice is not displaced twice.
    if (!v.active || v.sound != id || v.fadeLeft > 0) continue;
    ++sounding;
    if (!oldest || v.serial < oldest->serial) oldest = &v;
  }
  if (sounding >= def.maxVoices) {
    if (oldest->age < minAge_) return false;
    oldest->fadeLeft = fadeFrames_;
  }
  const int slot = FreeSlot();
  if (slot < 0) return false;

  Voice& v = voices_[static_cast<size_t>(slot)];
  const float jitter = def.pitchJitter > 0.f ? 1.f + def.pitchJitter * NextJitter() : 1.f;
  // Source samples per output frame: a 22050 Hz bank at 44100 Hz output and pitch 1 gives 0.5, a
  // step of 2^31. The lower clamp keeps the step above zero, as MixVoice divides by it.
  const double speed = std::clamp(static_cast<double>(pitch * jitter), 0.05, 8.0) *
                       bank_.sampleRate() / outputRate_;
  const float g = std::max(0.f, volume) * def.volume;
  // Equal-power panning: at the centre cosine and sine are both 0.707, and the factor 1.414 brings
  // each side back to g. Hard left gives 1.414 g on the left and nothing on the right.
  const float angle = (std::clamp(pan, -1.f, 1.f) + 1.f) * 0.785398163f;  // 0 ... pi/2
  v = Voice{};  // its samples are fetched (and made, the first time) when it is first mixed
  v.step = static_cast<uint64_t>(speed * kFixedOne);
  v.end = static_cast<uint64_t>(bank_.length(id)) << 32;
  v.gainL = g * std::cos(angle) * 1.41421356f;
  v.gainR = g * std::sin(angle) * 1.41421356f;
  v.sound = id;
  v.serial = ++serial_;
  v.loop = def.loop;
  // An empty sound never becomes active, so the mixing loops can rely on end being above zero.
  v.active = v.end > 0;
  return v.active;
}

void Mixer::Stop(int id) {
  for (Voice& v : voices_) {
    // Skipping voices that already fade keeps a repeated Stop from restarting the ramp.
    if (v.active && v.sound == id && v.fadeLeft == 0) v.fadeLeft = fadeFrames_;
  }
}

void Mixer::StopAll() {
  for (Voice& v : voices_) {
    if (v.active && v.fadeLeft == 0) v.fadeLeft = fadeFrames_;
  }
}

int Mixer::ActiveVoices(int id) const {
  int n = 0;
  for (const Voice& v : voices_) n += v.active && v.fadeLeft == 0 && (id < 0 || v.sound == id) ? 1 : 0;
  return n;
}

// Works in stretches that end at the block, the sound's end or the fade's end, so the inner loops
// need no checks. Interpolation reads d[idx + 1], so the data must hold one sample beyond its
// length.
void Mixer::MixVoice(Voice& v, float* acc, int frames) {
  int i = 0;
  while (i < frames && v.active) {
    const uint64_t remain = v.end - v.pos;
    // Rounds up: with 2.5 samples remaining and a step of 1, three frames still start before the
    // end.
    const uint64_t untilEnd = (remain + v.step - 1) / v.step;
    int count = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(frames - i), untilEnd));
    const float* d = v.data;
    uint64_t pos = v.pos;
    float* o = acc + 2 * i;
    if (v.fadeLeft > 0) {
      count = std::min(count, v.fadeLeft);
      const float unit = 1.f / static_cast<float>(fadeFrames_);
      // Resumes from the frames left, so a fade can span several Mix calls without a jump.
      float ramp = static_cast<float>(v.fadeLeft) * unit;
      for (int k = 0; k < count; ++k, pos += v.step, ramp -= unit) {
        const uint32_t idx = static_cast<uint32_t>(pos >> 32);
        const float frac = static_cast<float>(static_cast<uint32_t>(pos)) * (1.f / 4294967296.f);
        const float s = (d[idx] + (d[idx + 1] - d[idx]) * frac) * ramp;
        o[2 * k] += s * v.gainL;
        o[2 * k + 1] += s * v.gainR;
      }
      v.fadeLeft -= count;
      if (v.fadeLeft == 0) v.active = false;
    } else {
      const float gl = v.gainL, gr = v.gainR;
      for (int k = 0; k < count; ++k, pos += v.step) {
        const uint32_t idx = static_cast<uint32_t>(pos >> 32);
        const float frac = static_cast<float>(static_cast<uint32_t>(pos)) * (1.f / 4294967296.f);
        const float s = d[idx] + (d[idx + 1] - d[idx]) * frac;
        o[2 * k] += s * gl;
        o[2 * k + 1] += s * gr;
      }
    }
    v.pos = pos;
    v.age += count;
    i += count;
    if (v.pos >= v.end) {
      if (v.loop) {
        // Keeps the overshoot, so the loop does not drift: ending at 10.5 in a 10-sample loop
        // resumes at 0.5.
        v.pos -= v.end;
      } else {
        v.active = false;
      }
    }
  }
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  if (acc_.size() < static_cast<size_t>(2 * frames)) acc_.resize(static_cast<size_t>(2 * frames));
  std::fill(acc_.begin(), acc_.begin() + 2 * frames, 0.f);
  for (Voice& v : voices_) {
    if (!v.active) continue;
    // While data is null the voice only advances, and the next Mix asks again; once samples arrive
    // it joins at the position it would have reached.
    if (!v.data) v.data = makesSounds_ ? bank_.samples(v.sound) : bank_.ReadySamples(v.sound);
    if (v.data) {
      MixVoice(v, acc_.data(), frames);
    } else {
      SkipVoice(v, frames);
    }
  }
  Limit(out, frames);
}

void Mixer::Limit(float* out, int frames) {
  // Instant attack: a sample that would pass the ceiling lowers the gain just
  // enough; the gain then recovers towards 1 with the release time constant.
  float g = limiterGain_;
  const float* a = acc_.data();
  for (int i = 0; i < frames; ++i) {
    const float l = a[2 * i] * master_;
    const float r = a[2 * i + 1] * master_;
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // A peak of twice the ceiling sets the gain to 0.5. Both channels share it, which preserves
    // the stereo balance.
    if (peak * g > kCeiling) g = kCeiling / peak;
    out[2 * i] = std::clamp(l * g, -kCeiling, kCeiling);
    out[2 * i + 1] = std::clamp(r * g, -kCeiling, kCeiling);
    g += (1.f - g) * release_;
  }
  // Kept between calls so that recovery continues smoothly across blocks.
  limiterGain_ = g;
}

void Mixer::Skip(int frames) {
  if (frames <= 0) return;
  for (Voice& v : voices_) {
    if (v.active) SkipVoice(v, frames);
  }
}

void Mixer::SkipVoice(Voice& v, int frames) {
  v.age += frames;
  // As Mix would: a fading voice ends with its fade, or with its sound when
  // that comes first.
  uint64_t n = static_cast<uint64_t>(frames);
  if (v.fadeLeft > 0) {
    n = std::min<uint64_t>(n, static_cast<uint64_t>(v.fadeLeft));
    // Rounded up as in MixVoice. A looping voice has no end to stop at, so only the fade limits
    // it.
    if (!v.loop) n = std::min(n, (v.end - v.pos + v.step - 1) / v.step);
    v.fadeLeft -= static_cast<int>(n);
    if (v.fadeLeft == 0) v.active = false;
  }
  v.pos += v.step * n;
  if (v.pos < v.end) return;
  if (v.loop) {
    // A skip can cover several loops, hence the remainder: 240 samples into a 100-sample loop
    // lands at 40.
    v.pos %= v.end;
  } else {
    v.active = false;
  }
}

}  // namespace eh
