// The mixer's cost: one second of 48 kHz stereo output with 16 voices sounding,
// pulled in 512-frame blocks as an audio device does.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/mixer.h"
#include "platform/sound_bank.h"

namespace {

const eh::SoundBank& LoopBank() {
  // Built on the first call and kept, so repetitions share one bank and the returned reference
  // stays valid.
  static const eh::SoundBank bank([] {
    eh::SoundDef d;
    d.name = "pad";
    eh::SynthLayer l;
    l.wave = eh::Wave::Saw;
    l.freq = 110.f;
    l.sustain = 2.5f;
    l.decay = 0.f;
    l.lowpass = 2000.f;
    d.recipe.layers = {l};
    d.recipe.loopCrossfade = 0.5f;
    d.loop = true;
    d.maxVoices = 16;
    d.pitchJitter = 0.05f;
    return std::vector<eh::SoundDef>{d};
  }());
  return bank;
}

void BM_MixOneSecond16Voices(benchmark::State& state) {
  const eh::SoundBank& bank = LoopBank();
  // Done before the timed loop, so preparing the sounds isn't measured.
  bank.PrepareAll();
  eh::Mixer mixer(bank);
  // The third argument runs from 0.5 to 2.0 and the last from -1 to 1, so no two voices start
  // alike.
  for (int v = 0; v < 16; ++v) mixer.Start(0, 0.2f, 0.5f + 0.1f * static_cast<float>(v), -1.f + v / 7.5f);
  std::vector<float> out(2 * 512);
  for (auto _ : state) {
    for (int done = 0; done < 48000; done += 512) {
      // 48000 isn't a multiple of 512: 93 full blocks make 47616 frames, and the last call mixes
      // 384.
      mixer.Mix(out.data(), done + 512 <= 48000 ? 512 : 48000 - done);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Fewer voices would make the time too low, so the result is rejected.
  if (mixer.ActiveVoices() != 16) state.SkipWithError("voices ended");
}
BENCHMARK(BM_MixOneSecond16Voices)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
