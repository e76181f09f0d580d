// Desktop audio output: an SDL2 audio device fed from the main thread. Each
// frame the game's mixer renders the frame's time (Audio::RenderFor) and the
// result joins SDL's queue, so the mixer keeps step with the game exactly as it
// does with no device at all. A short cushion of silence goes in front when the
// queue runs low (at the start, after a pause or a long frame), and what would
// pile up past a bound is dropped, so the delay stays small however the clock
// of the device and the frames drift apart. A machine with no device, or with
// SDL's dummy driver, gets no output: Open says why and the game plays silently.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace eh::desktop {

// How one frame's samples join a queue that holds `queued` frames: `silence`
// frames of silence first, then the chunk less its first `skip` frames.
struct AudioFeedPlan {
  int silence = 0;
  int skip = 0;
};
struct AudioFeedLimits {
  int low = 256;     // below this the queue is about to run dry: cushion it
  int target = 1600; // the cushion fills the queue to this many frames
  int high = 9600;   // the queue never holds more (200 ms at 48 kHz)
};
[[nodiscard]] AudioFeedPlan PlanAudioFeed(int queued, int chunk, const AudioFeedLimits& limits = {});

class SdlAudioOutput {
 public:
  static constexpr int kRate = 48000;  // SDL converts when the device runs at another

  SdlAudioOutput() = default;
  ~SdlAudioOutput() { Close(); }
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the default device for 48 kHz stereo floats. False, with the reason
  // in `why`, when there is nothing to play on.
  bool Open(std::string* why);
  void Close();
  // Queues one frame's interleaved stereo samples.
  void Queue(std::span<const float> samples);
  // The application went to the background (paused: the device stops and its
  // queue is dropped) or came back.
  void SetPaused(bool paused);
  [[nodiscard]] bool open() const { return device_ != 0; }

 private:
  uint32_t device_ = 0;
  bool ownsSubsystem_ = false;
};

}  // namespace eh::desktop
