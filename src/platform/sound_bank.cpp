#include "platform/sound_bank.h"

#include <cassert>

namespace eh {

SoundBank::SoundBank(std::vector<SoundDef> defs, int sampleRate)
    : defs_(std::move(defs)), entries_(new Entry[defs_.size()]), sampleRate_(sampleRate) {
  lengths_.reserve(defs_.size());
  for (const SoundDef& d : defs_) {
    assert(d.maxVoices > 0 && "a sound needs at least one voice");
    assert(d.loop == (d.recipe.loopCrossfade > 0.f) && "a looping track needs a crossfade, and only it");
    lengths_.push_back(SynthLength(d.recipe, sampleRate_));
  }
}

SoundBank::~SoundBank() = default;

const SoundBank& SoundBank::Game() {
  static const SoundBank bank(GameSoundDefs());
  return bank;
}

int SoundBank::Find(std::string_view name) const {
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (defs_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const float* SoundBank::samples(int id) const {
  Entry& e = entries_[static_cast<size_t>(id)];
  std::call_once(e.made, [&] {
    const SoundDef& d = defs_[static_cast<size_t>(id)];
    e.data = Synthesize(d.recipe, sampleRate_);
    e.data.resize(static_cast<size_t>(lengths_[static_cast<size_t>(id)]));
    // The guard sample lets the resampler read one past the last sample.
    e.data.push_back(d.loop && !e.data.empty() ? e.data.front() : 0.f);
  });
  return e.data.data();
}

void SoundBank::PrepareAll() const {
  for (int i = 0; i < size(); ++i) (void)samples(i);
}

}  // namespace eh
