#include "backends/desktop/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>


namespace eh::desktop {

namespace {

constexpr int kBytesPerFrame = 2 * static_cast<int>(sizeof(float));

void SayNothing(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library prints its own lines on stderr when a machine has no sound
// card, before SDL reports the failure (which Open passes on in one line).
// SDL loads ALSA itself; this quiets the copy it will use, when there is one.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(SayNothing);
  // Kept loaded: the handler must stay in place while SDL uses the library.
}

}  // namespace

AudioFeedPlan PlanAudioFeed(int queued, int chunk, const AudioFeedLimits& limits) {
  AudioFeedPlan plan;
  queued = std::max(queued, 0);
  chunk = std::max(chunk, 0);
  if (queued < limits.low) plan.silence = std::max(limits.target - queued, 0);
  const int over = queued + plan.silence + chunk - limits.high;
  if (over > 0) {
    // A queue this full has no need of a cushion; the chunk's oldest part goes.
    plan.silence = std::max(plan.silence - over, 0);
    plan.skip = std::min(std::max(queued + plan.silence + chunk - limits.high, 0), chunk);
  }
  return plan;
}

bool SdlAudioOutput::Open(std::string* why) {
  Close();
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  ownsSubsystem_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    if (why) *why = "SDL's dummy audio driver";
    Close();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 480;  // 10 ms per pull
  want.callback = nullptr;  // fed through SDL_QueueAudio
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    if (why) *why = SDL_GetError();
    Close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ownsSubsystem_ = false;
}

void SdlAudioOutput::Queue(std::span<const float> samples) {
  if (device_ == 0) return;
  const int chunk = static_cast<int>(samples.size() / 2);
  const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
  const AudioFeedPlan plan = PlanAudioFeed(queued, chunk);
  static const std::array<float, 2 * 480> kSilence{};
  for (int left = plan.silence; left > 0;) {
    const int n = std::min(left, static_cast<int>(kSilence.size() / 2));
    SDL_QueueAudio(device_, kSilence.data(), static_cast<Uint32>(n * kBytesPerFrame));
    left -= n;
  }
  if (chunk > plan.skip) {
    SDL_QueueAudio(device_, samples.data() + 2 * plan.skip, static_cast<Uint32>((chunk - plan.skip) * kBytesPerFrame));
  }
}

void SdlAudioOutput::SetPaused(bool paused) {
  if (device_ == 0) return;
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  if (paused) SDL_ClearQueuedAudio(device_);
}

}  // namespace eh::desktop
