// horizon-sounds: writes every sound of the game's bank to a WAV file (mono,
// 16-bit, 48 kHz) in a folder, with its length and peak, for listening to and
// looking at the sounds outside the game.
//   horizon-sounds OUT_DIR [NAME...]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound_bank.h"

namespace {

void Put32(std::ofstream& f, uint32_t v) {
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  f.write(b, 4);
}
void Put16(std::ofstream& f, uint16_t v) {
  const char b[2] = {char(v), char(v >> 8)};
  f.write(b, 2);
}

bool WriteWav(const std::string& path, const float* s, int n, int rate) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  f.write("RIFF", 4);
  Put32(f, 36u + 2u * static_cast<uint32_t>(n));
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);
  Put16(f, 1);
  Put32(f, static_cast<uint32_t>(rate));
  Put32(f, static_cast<uint32_t>(rate) * 2u);
  Put16(f, 2);
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, 2u * static_cast<uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    const float v = s[i] > 1.f ? 1.f : (s[i] < -1.f ? -1.f : s[i]);
    Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.f))));
  }
  return static_cast<bool>(f);
}

}  // namespace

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
    if (!WriteWav(path, s, n, bank.sampleRate())) {
      std::fprintf(stderr, "horizon-sounds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-16s %6.3f s  peak %.3f  rms %.3f\n", name.c_str(), static_cast<double>(n) / bank.sampleRate(),
                static_cast<double>(peak), std::sqrt(sq / (n > 0 ? n : 1)));
  }
  return 0;
}
