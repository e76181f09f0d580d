#include "platform/handle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace eh {

// ---------------------------------------------------------------- slot table

namespace detail {

SlotTable::SlotTable() {
  if (liveCount_ >= kMaxLive) {
    std::fputs("eh: more engines alive at once than there are handle tables\n", stderr);
    std::abort();
  }
  do {
    id_ = nextId_++;
  } while (id_ == 0 || live_[id_ % kMaxLive] != nullptr);
  live_[id_ % kMaxLive] = this;
  ++liveCount_;
}

SlotTable::~SlotTable() {
  live_[id_ % kMaxLive] = nullptr;
  --liveCount_;
}

uint32_t SlotTable::Acquire(void* ptr, uint32_t* generation) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[index].ptr = ptr;
  *generation = slots_[index].generation;
  return index;
}

void SlotTable::Release(uint32_t index) {
  Slot& s = slots_[index];
  s.ptr = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 marks an empty handle
  free_.push_back(index);
}

namespace {
constexpr size_t kPoolClassBytes = 16;
constexpr size_t kPoolMaxBytes = 1024;
constexpr size_t kPoolChunkBytes = 256 * 1024;
constexpr size_t kPoolClasses = kPoolMaxBytes / kPoolClassBytes + 1;
struct PoolState {
  // Each size class carves its own chunks, so equal-sized things stay together.
  std::vector<void*> freeLists[kPoolClasses];
  char* cursor[kPoolClasses] = {};
  size_t left[kPoolClasses] = {};
  std::vector<std::unique_ptr<char[]>> chunks;
};
PoolState& Pools() {
  static PoolState* state = new PoolState();  // outlives every static handle
  return *state;
}
}  // namespace

// Sizes of a cache line or more are rounded to whole lines, so that the hot
// fields at the start of an object share its first line.
size_t PoolClass(size_t bytes) {
  if (bytes >= 64) bytes = (bytes + 63) & ~size_t(63);
  return (bytes + kPoolClassBytes - 1) / kPoolClassBytes;
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every object gets its own allocation, so that a use
// after free or a leak of a scene object is reported like any other.
constexpr bool kPoolEnabled = false;
#else
constexpr bool kPoolEnabled = true;
#endif

void* PoolAllocate(size_t bytes) {
  if (!kPoolEnabled || bytes > kPoolMaxBytes) return ::operator new(bytes);
  size_t cls = PoolClass(bytes);
  PoolState& ps = Pools();
  auto& fl = ps.freeLists[cls];
  if (!fl.empty()) {
    void* p = fl.back();
    fl.pop_back();
    return p;
  }
  size_t rounded = cls * kPoolClassBytes;
  if (ps.left[cls] < rounded) {
    ps.chunks.emplace_back(new char[kPoolChunkBytes + 64]);
    char* base = ps.chunks.back().get();
    ps.cursor[cls] = base + (64 - reinterpret_cast<uintptr_t>(base) % 64) % 64;
    ps.left[cls] = kPoolChunkBytes;
  }
  void* p = ps.cursor[cls];
  ps.cursor[cls] += rounded;
  ps.left[cls] -= rounded;
  return p;
}

void PoolFree(void* p, size_t bytes) {
  if (!p) return;
  if (!kPoolEnabled || bytes > kPoolMaxBytes) {
    ::operator delete(p);
    return;
  }
  Pools().freeLists[PoolClass(bytes)].push_back(p);
}

}  // namespace detail

}  // namespace eh
