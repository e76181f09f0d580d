/*
 * Hands the mixer's output to the page's ehWebAudio object, frame by frame. Feed first asks
 * whether sound is running and skips the time if not; MakeSounds works through the bank
 * separately, until a deadline.
 */
#include "backends/web/web_audio.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <span>

#include "platform/audio.h"
#include "platform/sound_bank.h"

EM_JS(void, eh_audio_install, (), { ehWebAudio.install(); });
EM_JS(int, eh_audio_running, (), { return ehWebAudio.running() ? 1 : 0; });
EM_JS(int, eh_audio_rate, (), { return ehWebAudio.rate(); });
// The pointer is a byte address; shifted right by 2 it indexes 4-byte floats, so 4096 becomes
// 1024.
EM_JS(void, eh_audio_push, (const float* samples, int frames), { ehWebAudio.push(samples >> 2, frames); });
EM_JS(void, eh_audio_set_hidden, (int hidden), { ehWebAudio.setHidden(hidden !== 0); });

namespace eh::web {

void WebAudioOutput::Install() { eh_audio_install(); }

void WebAudioOutput::Feed(Audio& audio, double seconds) {
  if (eh_audio_running() == 0) {
    audio.Skip(seconds);
    return;
  }
  // Must precede RenderFor, so this frame is already rendered at the new rate.
  if (const int rate = eh_audio_rate(); rate > 0 && rate != rate_) {
    rate_ = rate;
    audio.SetOutputRate(rate);
  }
  const std::span<const float> out = audio.RenderFor(seconds);
  // Two floats make one audio frame: 960 floats are 480 frames.
  if (!out.empty()) eh_audio_push(out.data(), static_cast<int>(out.size() / 2));
}

// The deadline is checked before each slice, so zero or negative `ms` makes nothing.
void WebAudioOutput::MakeSounds(const Audio& audio, double ms) {
  // Slices of a few thousand samples (well under a millisecond each).
  const double until = emscripten_get_now() + ms;
  while (!soundsMade_ && emscripten_get_now() < until) soundsMade_ = audio.bank().PrepareSome(4096);
}

void WebAudioOutput::SetHidden(bool hidden) { eh_audio_set_hidden(hidden ? 1 : 0); }

}  // namespace eh::web
