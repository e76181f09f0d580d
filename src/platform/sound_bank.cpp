/*
 * Synthesizes each sound of a bank at most once and keeps its samples for reading. The constructor
 * works out only the lengths; the samples come either on demand from samples(), which waits for
 * them, or in slices from repeated PrepareSome calls. Both end in Fill under the entry's once
 * flag, and ReadySamples reports the result without waiting.
 */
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

// Called once per sound, by whichever maker comes first (samples() or PrepareSome).
void SoundBank::Fill(int id, std::vector<float> made) const {
  Entry& e = entries_[static_cast<size_t>(id)];
  e.data = std::move(made);
  // A sound of length 1000 ends up with 1001 floats: a loop repeats its first sample at the end,
  // others get silence.
  e.data.resize(static_cast<size_t>(lengths_[static_cast<size_t>(id)]));
  // The guard sample lets the resampler read one past the last sample.
  e.data.push_back(defs_[static_cast<size_t>(id)].loop && !e.data.empty() ? e.data.front() : 0.f);
  // Pairs with the acquire load in ReadySamples, so a reader that sees the flag also sees the
  // finished data.
  e.ready.store(true, std::memory_order_release);
}

const float* SoundBank::samples(int id) const {
  Entry& e = entries_[static_cast<size_t>(id)];
  std::call_once(e.made, [&] { Fill(id, Synthesize(defs_[static_cast<size_t>(id)].recipe, sampleRate_)); });
  return e.data.data();
}

const float* SoundBank::ReadySamples(int id) const {
  const Entry& e = entries_[static_cast<size_t>(id)];
  return e.ready.load(std::memory_order_acquire) ? e.data.data() : nullptr;
}

void SoundBank::PrepareAll() const {
  for (int i = 0; i < size(); ++i) (void)samples(i);
}

bool SoundBank::PrepareSome(int budget) const {
  if (!job_) {
    jobId_ = -1;
    for (int i = 0; i < size(); ++i) {
      // Picks the shortest sound not yet ready.
      if (!ReadySamples(i) && (jobId_ < 0 || length(i) < length(jobId_))) jobId_ = i;
    }
    if (jobId_ < 0) return true;
    job_ = std::make_unique<SynthJob>(defs_[static_cast<size_t>(jobId_)].recipe, sampleRate_);
  }
  if (job_->Run(budget)) {
    Entry& e = entries_[static_cast<size_t>(jobId_)];
    // If samples() made this sound while the job was under way, the job's result is dropped.
    std::call_once(e.made, [&] { Fill(jobId_, job_->Take()); });
    job_.reset();
  }
  // False even when the last sound was just finished; the next call finds nothing left and returns
  // true.
  return false;
}

}  // namespace eh
