#include "platform/animation.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"

namespace eh {

namespace {

float EaseInOut(float t) { return t * t * (3.f - 2.f * t); }

}  // namespace

// Nothing to set up: a trigger set before creation (on an inactive object)
// stays pending and plays once the object runs.
void Animator::OnCreate() {}

void Animator::SetTrigger(std::string_view trigger) {
  received_.emplace_back(trigger);
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].trigger != trigger) continue;
    const bool popping = current_ >= 0 && haveBase_;
    const bool nextIsPop = clips[i].kind == AnimationClip::Kind::ScalePop;
    if (popping && !nextIsPop) {
      // Another clip cuts a pop short: leave the object at its resting scale.
      transform().localScale = baseScale_;
      haveBase_ = false;
    }
    if (nextIsPop && !popping) {
      // A pop that interrupts a pop keeps the first one's base, so repeated
      // pops never compound; otherwise the current scale is the resting one.
      baseScale_ = transform().localScale;
      haveBase_ = true;
    }
    current_ = static_cast<int>(i);
    elapsed_ = 0.f;
    Apply(0.f);
    return;
  }
}

int Animator::TriggerCount(std::string_view trigger) const {
  int n = 0;
  for (const auto& t : received_) n += (t == trigger) ? 1 : 0;
  return n;
}

std::vector<std::string> Animator::TakeTriggers() {
  std::vector<std::string> out;
  out.swap(received_);
  return out;
}

void Animator::Apply(float t) {
  const AnimationClip& clip = clips[static_cast<size_t>(current_)];
  const float e = EaseInOut(Clamp01(t));
  switch (clip.kind) {
    case AnimationClip::Kind::ScalePop: {
      // 1 at both ends, `peak` at half time.
      const float k = t >= 1.f ? 1.f : 1.f + (clip.peak - 1.f) * std::sin(3.14159265f * Clamp01(t));
      transform().localScale = baseScale_ * k;
      break;
    }
    case AnimationClip::Kind::Slide:
      if (auto* rect = GetComponent<UIRect>()) {
        rect->anchoredPosition = t >= 1.f ? clip.to : clip.from + (clip.to - clip.from) * e;
      }
      break;
    case AnimationClip::Kind::Fade:
      if (auto* group = GetComponent<CanvasGroup>()) {
        group->alpha = t >= 1.f ? clip.toAlpha : Lerp(clip.fromAlpha, clip.toAlpha, e);
      }
      break;
    case AnimationClip::Kind::Scale:
      transform().localScale = t >= 1.f ? clip.toScale : Lerp(clip.fromScale, clip.toScale, e);
      break;
    case AnimationClip::Kind::Shake:
      if (auto* rect = GetComponent<UIRect>()) {
        const float u = Clamp01(t);
        const float swing = std::sin(2.f * 3.14159265f * clip.swings * u);
        rect->drawOffset = t >= 1.f ? Vec2(0.f) : Vec2(clip.amplitude * swing * (1.f - u), 0.f);
      }
      break;
    case AnimationClip::Kind::None:
      break;
  }
}

void Animator::OnFrame() {
  if (current_ < 0) return;
  if (static_cast<size_t>(current_) >= clips.size()) {  // clips edited while playing
    current_ = -1;
    haveBase_ = false;
    return;
  }
  const AnimationClip& clip = clips[static_cast<size_t>(current_)];
  elapsed_ += engine().time().deltaTime();
  const float t = clip.duration > 0.f ? elapsed_ / clip.duration : 1.f;
  if (t < 1.f) {
    Apply(t);
    return;
  }
  Apply(1.f);
  const int finished = current_;
  current_ = -1;
  haveBase_ = false;
  if (clips[static_cast<size_t>(finished)].endEvent.empty()) return;
  // Copy: a handler may trigger another clip or edit the clip list.
  const std::string event = clips[static_cast<size_t>(finished)].endEvent;
  const auto& comps = object().components();
  for (size_t i = 0; i < comps.size(); ++i) comps[i]->CallByName(event);
}

}  // namespace eh
