// Per-frame measurements of the desktop program (--stats): kept in buffers
// sized up front, summarised as medians at exit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace eh::desktop {

class FrameStats {
 public:
  explicit FrameStats(size_t capacity = 1 << 16) { samples_.reserve(capacity); }
  struct Sample {
    double gameMs;    // engine frame (game logic, physics, routines)
    double renderMs;  // renderer: reading the scene, building and submitting batches
    double buildMs;   // of which reading the scene and filling the batches
    int drawCalls;
    int vertices;
    int meshes;
    double processCpuMs;  // CPU of the whole process since the frame before, every thread
  };
  void Add(const Sample& s) {
    if (samples_.size() < samples_.capacity()) samples_.push_back(s);
  }
  size_t count() const { return samples_.size(); }
  // Median of a field over the samples from `from` on (0 when there are none).
  template <class F>
  double Median(F field, size_t from = 0) const {
    if (from >= samples_.size()) return 0.0;
    std::vector<double> v;
    v.reserve(samples_.size() - from);
    for (size_t i = from; i < samples_.size(); ++i) v.push_back(static_cast<double>(field(samples_[i])));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
  template <class F>
  double Max(F field, size_t from = 0) const {
    double m = 0.0;
    for (size_t i = from; i < samples_.size(); ++i) m = std::max(m, static_cast<double>(field(samples_[i])));
    return m;
  }

 private:
  std::vector<Sample> samples_;
};

}  // namespace eh::desktop
