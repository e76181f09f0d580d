// WAV files of 16-bit samples, written as they come (a session of any length
// never sits in memory): the header's sizes are filled in by Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace eh {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Starts `path` for `channels` interleaved channels at `rate` frames per second.
  bool Open(const std::string& path, int channels, int rate);
  // Appends samples (interleaved, full scale ±1; beyond it they are clipped).
  void Write(std::span<const float> samples);
  // Completes the header; false when anything failed to write.
  bool Close();
  [[nodiscard]] bool open() const { return file_ != nullptr; }
  [[nodiscard]] uint64_t frames() const { return channels_ > 0 ? samples_ / static_cast<uint64_t>(channels_) : 0; }

 private:
  std::FILE* file_ = nullptr;
  int channels_ = 0;
  int rate_ = 0;
  uint64_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace eh
