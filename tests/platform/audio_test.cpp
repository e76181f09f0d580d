#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/synth.h"

namespace eh {
namespace {

// FNV-1a over the samples as 16-bit integers, the form a device receives.
uint64_t Checksum(const std::vector<float>& s) {
  uint64_t h = 1469598103934665603ull;
  for (float v : s) {
    const auto q = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.f)));
    h = (h ^ (q & 0xffu)) * 1099511628211ull;
    h = (h ^ (q >> 8)) * 1099511628211ull;
  }
  return h;
}

// A fixed sequence: sounds started at set frames, rendered in blocks of `block` frames.
std::vector<float> RenderSequence(Audio& audio, int block) {
  struct Cue {
    int frame;
    const char* name;
    float volume, pitch, pan;
  };
  const Cue cues[] = {{0, "ambient", 1.f, 1.f, 0.f},  {0, "kill", 1.f, 1.2f, -0.5f},
                      {1000, "kill", 1.f, 0.8f, 0.5f}, {2400, "coin", 0.7f, 1.f, 0.f},
                      {2401, "boss.hit", 1.f, 1.f, 0.2f}, {9000, "purchase", 1.f, 1.f, 0.f},
                      {9000, "burst", 1.f, 1.f, 0.9f}};
  constexpr int kFrames = 24000;
  std::vector<float> out(2 * kFrames);
  size_t next = 0;
  for (int f = 0; f < kFrames;) {
    while (next < std::size(cues) && cues[next].frame <= f) {
      const Cue& c = cues[next++];
      if (std::string(c.name) == "ambient") {
        audio.Loop(c.name, c.volume);
      } else {
        audio.Play(c.name, c.volume, c.pitch, c.pan);
      }
    }
    int n = std::min(block, kFrames - f);
    if (next < std::size(cues)) n = std::min(n, cues[next].frame - f);
    audio.Render(out.data() + 2 * f, n);
    f += n;
  }
  return out;
}

float Peak(const std::vector<float>& s) {
  float p = 0.f;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// The same sequence gives the same samples whatever the device's block size,
// and on a second mixer; another pitch-variation seed gives other samples.
TEST(AudioTest, MixerOutputIsDeterministic) {
  Audio a, b, c(SoundBank::Game(), 12345u);
  const std::vector<float> first = RenderSequence(a, 512);
  const std::vector<float> second = RenderSequence(b, 37);
  const std::vector<float> reseeded = RenderSequence(c, 512);
  EXPECT_GT(Peak(first), 0.1f);
  EXPECT_EQ(Checksum(first), Checksum(second));
  EXPECT_NE(Checksum(first), Checksum(reseeded));
  EXPECT_EQ(a.played(), (std::vector<std::string>{"ambient", "kill", "kill", "coin", "boss.hit", "purchase", "burst"}));
}

// Every sound of the bank at once, far too loud: the limiter holds the peak
// within full scale, and the output is not merely silenced.
TEST(AudioTest, PeakNeverExceedsFullScale) {
  Audio audio;
  const SoundBank& bank = audio.bank();
  for (int round = 0; round < 2; ++round) {
    for (int id = 0; id < bank.size(); ++id) audio.Play(bank.def(id).name, 8.f, 1.f, round ? 1.f : -1.f);
  }
  std::vector<float> out(2 * 48000);
  float peak = 0.f;
  for (int i = 0; i < 6; ++i) {
    audio.Render(out.data(), 48000);
    peak = std::max(peak, Peak(out));
    for (int id = 0; id < bank.size(); ++id) audio.Play(bank.def(id).name, 8.f, 1.3f, 0.f);
  }
  EXPECT_LE(peak, 1.f);
  EXPECT_LE(peak, Mixer::kCeiling);
  EXPECT_GT(peak, 0.9f);
}

// Fifty starts in one instant get the sound's voice limit; once the oldest has
// played a little a new one takes its place, and the count stays at the limit.
TEST(AudioTest, VoiceLimitPerSound) {
  Audio audio;
  const int limit = audio.bank().def(audio.bank().Find("kill")).maxVoices;
  for (int i = 0; i < 50; ++i) audio.Play("kill");
  EXPECT_EQ(audio.ActiveVoices("kill"), limit);
  EXPECT_EQ(audio.TakePlayed().size(), static_cast<size_t>(limit));

  audio.Skip(0.01);  // too young to give way
  audio.Play("kill");
  EXPECT_TRUE(audio.TakePlayed().empty());
  audio.Skip(0.06);
  audio.Play("kill");
  EXPECT_EQ(audio.TakePlayed(), std::vector<std::string>{"kill"});
  EXPECT_EQ(audio.ActiveVoices("kill"), limit);

  audio.Skip(1.0);  // every kill is over
  EXPECT_EQ(audio.ActiveVoices("kill"), 0);

  // All voices taken by distinct sounds: the total stays at the mixer's size.
  const SoundBank& bank = audio.bank();
  for (int i = 0; i < 10; ++i) {
    for (int id = 0; id < bank.size(); ++id) audio.Play(bank.def(id).name);
  }
  EXPECT_LE(audio.ActiveVoices(), Mixer::kMaxVoices);
}

// Off: nothing new starts, nothing is heard, loops go on unheard and are heard
// again when sound comes back. Suspended (paused): silent too.
TEST(AudioTest, MasterSwitchAndSuspension) {
  Audio audio;
  audio.Loop("ambient");
  audio.Play("kill");
  audio.SetEnabled(false);
  audio.Play("coin");
  audio.Loop("ambient");
  std::vector<float> out(2 * 4800, 1.f);
  audio.Render(out.data(), 4800);
  EXPECT_EQ(Peak(out), 0.f);
  EXPECT_EQ(audio.TakePlayed(), (std::vector<std::string>{"ambient", "kill"}));
  EXPECT_EQ(audio.ActiveVoices("ambient"), 1);
  EXPECT_EQ(audio.ActiveVoices("coin"), 0);

  audio.SetEnabled(true);
  audio.Render(out.data(), 4800);
  EXPECT_GT(Peak(out), 0.f);
  EXPECT_EQ(audio.ActiveVoices("kill"), 0) << "one-shots end when sound goes off";

  audio.SetSuspended(true);
  audio.Play("coin");
  audio.Render(out.data(), 4800);
  EXPECT_EQ(Peak(out), 0.f);
  EXPECT_TRUE(audio.TakePlayed().empty());
  audio.SetSuspended(false);
  audio.StopLoop("ambient");
  audio.Render(out.data(), 4800);
  EXPECT_EQ(audio.ActiveVoices(), 0);
}

// A back end with a device takes each frame's output (RenderFor), one without
// moves the mixer on by the same time (Skip): both let in and end the same
// voices, so what the game is heard to play does not depend on a device. A
// pseudo-random hour of play in miniature: bursts over the voice limits, every
// voice taken, sound switched off and on while voices end, a pause.
TEST(AudioTest, RenderForKeepsStepWithSkip) {
  Audio heard, unheard;
  const SoundBank& bank = heard.bank();
  uint32_t r = 12345u;
  const auto next = [&r](uint32_t n) {
    r = r * 1664525u + 1013904223u;
    return (r >> 8) % n;
  };
  int64_t frames = 0;
  double seconds = 0.0;
  for (int frame = 0; frame < 1500; ++frame) {
    const int what = static_cast<int>(next(40));
    for (Audio* a : {&heard, &unheard}) {
      if (frame == 0) a->Loop("ambient");
      if (frame == 700) a->StopLoop("ambient");
      if (frame == 900) a->SetSuspended(true);
      if (frame == 960) a->SetSuspended(false);
    }
    const uint32_t saved = r;
    for (Audio* a : {&heard, &unheard}) {
      r = saved;
      if (what < 20) a->Play(bank.def(static_cast<int>(next(bank.size()))).name, 1.f, 0.5f + 0.1f * next(10));
      if (what == 20) {
        for (int i = 0; i < 50; ++i) a->Play(bank.def(static_cast<int>(next(bank.size()))).name);
      }
      if (what == 21) a->SetEnabled(!a->enabled());
    }
    // Frames of uneven length, as a device's clock gives them.
    const double delta = (frame % 7 == 3) ? 0.0331 : 1.0 / 60.0;
    const std::span<const float> out = heard.RenderFor(delta);
    unheard.Skip(delta);
    if (frame < 900 || frame >= 960) seconds += delta;
    frames += static_cast<int64_t>(out.size() / 2);
    ASSERT_EQ(heard.TakePlayed(), unheard.TakePlayed()) << "frame " << frame;
    for (int id = 0; id < bank.size(); ++id) {
      ASSERT_EQ(heard.ActiveVoices(bank.def(id).name), unheard.ActiveVoices(bank.def(id).name))
          << bank.def(id).name << " at frame " << frame;
    }
  }
  // Every frame's time became output, the fractions of a frame carried on.
  EXPECT_NEAR(static_cast<double>(frames), seconds * 48000.0, 1.0);
  heard.SetSuspended(true);
  EXPECT_TRUE(heard.RenderFor(0.5).empty());
}

// A voice stopped just before its sound ends is over when its sound ends,
// moved on by Mix or by Skip alike: the slot it leaves goes to the next voice
// rather than pushing out the oldest one when every slot is taken.
TEST(MixerTest, SkipEndsAStoppedVoiceWithItsSound) {
  const auto def = [](const char* name, float seconds, int maxVoices) {
    SynthLayer l;
    l.wave = Wave::Sine;
    l.sustain = seconds;
    l.decay = 0.f;
    SoundDef d;
    d.name = name;
    d.recipe.layers = {l};
    d.maxVoices = maxVoices;
    return d;
  };
  const SoundBank bank({def("long", 1.f, Mixer::kMaxVoices), def("short", 0.0625f, 1)});
  const int shortLength = bank.length(1);  // 3000 frames
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "Skip" : "Mix");
    Mixer mixer(bank);
    std::vector<float> out(2 * 48000);
    const auto advance = [&](int frames) { skip ? mixer.Skip(frames) : mixer.Mix(out.data(), frames); };
    for (int i = 0; i < Mixer::kMaxVoices - 1; ++i) ASSERT_TRUE(mixer.Start(0, 0.01f, 1.f, 0.f));
    ASSERT_TRUE(mixer.Start(1, 0.01f, 1.f, 0.f));
    advance(shortLength - 50);
    mixer.Stop(1);  // fades over 192 frames; the sound has 50 left
    advance(100);
    ASSERT_TRUE(mixer.Start(0, 0.01f, 1.f, 0.f));
    EXPECT_EQ(mixer.ActiveVoices(0), Mixer::kMaxVoices);
  }
}

// A sound made a slice at a time is the sound made at once, whatever the
// slices (one sample, a prime number, more than the sound); a bank made by
// PrepareSome holds the sounds samples() would make, and ReadySamples tells
// which are made without making any.
TEST(SynthTest, SlicedMakingGivesTheSameSamples) {
  const SoundBank& game = SoundBank::Game();
  for (int id = 0; id < game.size(); ++id) {
    const SoundDef& d = game.def(id);
    SCOPED_TRACE(d.name);
    const std::vector<float> whole = Synthesize(d.recipe, game.sampleRate());
    for (const int slice : {1, 4093, 1 << 30}) {
      SynthJob job(d.recipe, game.sampleRate());
      int calls = 0;
      while (!job.Run(slice)) ASSERT_LT(++calls, 50000000) << "slice " << slice;
      EXPECT_EQ(job.Take(), whole) << "slice " << slice;
      if (slice == 1 << 30) EXPECT_EQ(calls, 0);
    }
  }
  const SoundBank bank(GameSoundDefs());
  for (int id = 0; id < bank.size(); ++id) EXPECT_EQ(bank.ReadySamples(id), nullptr);
  (void)bank.samples(1);
  int calls = 0;
  while (!bank.PrepareSome(5000)) ASSERT_LT(++calls, 100000);
  for (int id = 0; id < bank.size(); ++id) {
    SCOPED_TRACE(bank.def(id).name);
    ASSERT_NE(bank.ReadySamples(id), nullptr);
    EXPECT_EQ(bank.ReadySamples(id), bank.samples(id));
    const std::vector<float> made(bank.samples(id), bank.samples(id) + bank.length(id) + 1);
    const std::vector<float> expected(game.samples(id), game.samples(id) + game.length(id) + 1);
    EXPECT_EQ(made, expected);
  }
  EXPECT_TRUE(bank.PrepareSome(5000));
}

// With the sounds made elsewhere, a voice started before its sound is made
// keeps time in silence and is heard from where it has got to once the sound
// is there: from then on the output is the output of a mixer that made the
// sound at the start. A mixer that makes its sounds never plays silence.
TEST(MixerTest, VoiceWaitsSilentlyForASoundMadeElsewhere) {
  const SoundBank elsewhere(GameSoundDefs()), onDemand(GameSoundDefs());
  const int ambient = elsewhere.Find("ambient"), kill = elsewhere.Find("kill");
  Mixer waiting(elsewhere), making(onDemand);
  waiting.SetMakesSounds(false);
  for (Mixer* m : {&waiting, &making}) {
    ASSERT_TRUE(m->Start(ambient, 0.5f, 1.f, 0.f));
    ASSERT_TRUE(m->Start(kill, 0.5f, 1.f, 0.3f));
  }
  std::vector<float> a(2 * 2000), b(2 * 2000);
  waiting.Mix(a.data(), 2000);
  making.Mix(b.data(), 2000);
  EXPECT_EQ(Peak(a), 0.f);
  EXPECT_GT(Peak(b), 0.05f);
  EXPECT_EQ(elsewhere.ReadySamples(ambient), nullptr) << "the waiting mixer made nothing";
  elsewhere.PrepareAll();
  float heard = 0.f;
  for (int block = 0; block < 10; ++block) {
    waiting.Mix(a.data(), 2000);
    making.Mix(b.data(), 2000);
    ASSERT_EQ(a, b) << "block " << block;
    heard = std::max(heard, Peak(a));
  }
  EXPECT_GT(heard, 0.01f);
  EXPECT_EQ(waiting.ActiveVoices(), making.ActiveVoices());
}

// At another device rate a sound lasts as long in seconds.
TEST(AudioTest, OutputRateKeepsDurations) {
  Audio audio;
  audio.SetOutputRate(44100);
  const SoundBank& bank = audio.bank();
  const double seconds = static_cast<double>(bank.length(bank.Find("purchase"))) / bank.sampleRate();
  audio.Play("purchase");
  std::vector<float> out(2 * 44100);
  const int before = static_cast<int>(seconds * 44100) - 441;
  audio.Render(out.data(), before);
  EXPECT_EQ(audio.ActiveVoices("purchase"), 1);
  audio.Render(out.data(), 882);
  EXPECT_EQ(audio.ActiveVoices("purchase"), 0);
}

// Every sound of the game is made, audible, within its peak, as long as its
// recipe says; the loop's seam is as smooth as its inside.
TEST(SynthTest, GameSoundsAreMadeAndTheLoopIsSeamless) {
  const SoundBank& bank = SoundBank::Game();
  for (int id = 0; id < bank.size(); ++id) {
    const SoundDef& d = bank.def(id);
    SCOPED_TRACE(d.name);
    const std::vector<float> s = Synthesize(d.recipe, bank.sampleRate());
    ASSERT_EQ(static_cast<int>(s.size()), bank.length(id));
    const float peak = Peak(s);
    EXPECT_NEAR(peak, d.recipe.peak, 1e-4f);
    double energy = 0.0;
    for (float v : s) energy += static_cast<double>(v) * v;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02);
    if (d.loop) {
      float largestStep = 0.f;
      for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
      EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    } else {
      EXPECT_LT(std::fabs(s.back()), 0.01f) << "a one-shot ends quietly";
    }
    EXPECT_EQ(bank.samples(id)[bank.length(id)], d.loop ? s.front() : 0.f) << "guard sample";
  }
  EXPECT_EQ(bank.Find("no such sound"), -1);
}

TEST(SynthTest, SameRecipeSameSamples) {
  SynthRecipe r;
  SynthLayer l;
  l.wave = Wave::Noise;
  l.freq = 3000.f;
  l.lowpass = 2000.f;
  l.lowpassSlide = -2.f;
  l.seed = 42;
  r.layers = {l};
  EXPECT_EQ(Synthesize(r, 48000), Synthesize(r, 48000));
  r.layers[0].seed = 43;
  EXPECT_NE(Synthesize(r, 48000), Synthesize(SynthRecipe{{l}}, 48000));
}

}  // namespace
}  // namespace eh
