/*
 * Streams float samples to disk as 16-bit PCM. Open writes a header for zero samples to hold its
 * place, Write converts and appends while counting, and Close seeks back to put the real sizes
 * over it. A failed write sets failed_, which stays set until the next Open, so Close can report
 * trouble from anywhere in the session.
 */
#include "backends/common/wav_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace eh {

namespace {

void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Header(int channels, int rate, uint64_t samples) {
  // Two bytes a sample, capped so that the RIFF size below, 36 more than this, still fits its 32
  // bits.
  const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(samples * 2u, 0xffffffffu - 36u));
  std::vector<uint8_t> b;
  const auto text = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
  text("RIFF");
  Put(b, 36u + data, 4);
  text("WAVE");
  text("fmt ");
  Put(b, 16, 4);
  Put(b, 1, 2);  // PCM
  Put(b, static_cast<uint32_t>(channels), 2);
  Put(b, static_cast<uint32_t>(rate), 4);
  Put(b, static_cast<uint32_t>(rate * channels * 2), 4);
  Put(b, static_cast<uint32_t>(channels * 2), 2);
  Put(b, 16, 2);
  text("data");
  Put(b, data, 4);
  return b;
}

}  // namespace

bool WavWriter::Open(const std::string& path, int channels, int rate) {
  // Finishes a file still open from before, while its channels, rate and count are intact.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  channels_ = channels;
  samples_ = 0;
  failed_ = false;
  const std::vector<uint8_t> h = Header(channels, rate, 0);
  rate_ = rate;
  failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
  return !failed_;
}

void WavWriter::Write(std::span<const float> samples) {
  if (!file_) return;
  std::array<uint8_t, 2048> buf;
  size_t n = 0;
  for (const float s : samples) {
    const float v = std::fmax(-1.f, std::fmin(1.f, s));
    // Goes through uint16_t so the shifts see plain bits: -1 becomes -32767, 0x8001, stored as 01
    // 80.
    const auto q = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.f)));
    buf[n++] = static_cast<uint8_t>(q);
    buf[n++] = static_cast<uint8_t>(q >> 8);
    if (n == buf.size()) {
      failed_ |= std::fwrite(buf.data(), 1, n, file_) != n;
      n = 0;
    }
  }
  failed_ |= std::fwrite(buf.data(), 1, n, file_) != n;
  samples_ += samples.size();
}

bool WavWriter::Close() {
  if (!file_) return !failed_;
  const std::vector<uint8_t> h = Header(channels_, rate_, samples_);
  // The header has the same length whatever the count, so rewriting it never touches the samples.
  failed_ |= std::fseek(file_, 0, SEEK_SET) != 0;
  failed_ |= std::fwrite(h.data(), 1, h.size(), file_) != h.size();
  failed_ |= std::fclose(file_) != 0;
  file_ = nullptr;
  return !failed_;
}

}  // namespace eh
