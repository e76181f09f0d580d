// horizon-sounds: writes every sound of the game's bank to a WAV file (mono,
// 16-bit, 48 kHz) in a folder, with its length and peak, for listening to and
// looking at the sounds outside the game.
//   horizon-sounds OUT_DIR [NAME...]
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "backends/common/wav_writer.h"
#include "platform/sound_bank.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: horizon-sounds OUT_DIR [NAME...]\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<std::string> names(argv + 2, argv + argc);
  const eh::SoundBank& bank = eh::SoundBank::Game();
  if (names.empty()) {
    for (int i = 0; i < bank.size(); ++i) names.push_back(bank.def(i).name);
  }
  for (const std::string& name : names) {
    const int id = bank.Find(name);
    if (id < 0) {
      std::fprintf(stderr, "horizon-sounds: no sound called \"%s\"\n", name.c_str());
      return 2;
    }
    const float* s = bank.samples(id);
    const int n = bank.length(id);
    float peak = 0.f;
    double sq = 0.0;
    for (int i = 0; i < n; ++i) {
      peak = std::fmax(peak, std::fabs(s[i]));
      sq += static_cast<double>(s[i]) * s[i];
    }
    const std::string path = dir + "/" + name + ".wav";
    eh::WavWriter wav;
    bool written = wav.Open(path, 1, bank.sampleRate());
    wav.Write({s, static_cast<size_t>(n)});
    written = wav.Close() && written;
    if (!written) {
      std::fprintf(stderr, "horizon-sounds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-16s %6.3f s  peak %.3f  rms %.3f\n", name.c_str(), static_cast<double>(n) / bank.sampleRate(),
                static_cast<double>(peak), std::sqrt(sq / (n > 0 ? n : 1)));
  }
  return 0;
}
