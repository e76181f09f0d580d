#include "services/fps_counter.h"

#include <charconv>
#include <numeric>
#include <string>

#include "platform/time.h"

namespace eh {

void FPSCounter::OnCreate() {
  // A second's worth of samples at high frame rates, so sampling never allocates.
  frames.reserve(256);
}

void FPSCounter::OnFrame() {
  Time& clock = Component::time();
  if (time < 1.f) {
    time += clock.deltaTime();
    frames.push_back(1.f / clock.unscaledDeltaTime());
    return;
  }
  time = 0.f;
  if (!frames.empty()) {
    const float sum = std::accumulate(frames.begin(), frames.end(), 0.f);
    const float average = sum / static_cast<float>(frames.size());
    if (text) text->text = FormatFloat(average);
  }
  frames.clear();
}

}  // namespace eh
