// Weak handles to engine-owned things (scene objects, components).
// A handle carries a slot index and a generation; once its target is destroyed
// the slot's generation moves on and the handle reads as null. Single-threaded.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

namespace eh {

namespace detail {

struct Slot {
  void* ptr = nullptr;
  uint32_t generation = 1;
};

// The one slot table of the process. Slots are reused; generations never repeat
// for a slot within a run.
class SlotTable {
 public:
  static SlotTable& Get();
  // Takes a slot for `ptr`; returns its index and writes its generation.
  uint32_t Acquire(void* ptr, uint32_t* generation);
  // Frees a slot: every handle to it reads as null from now on.
  void Release(uint32_t index);
  void* Resolve(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.ptr : nullptr;
  }
  size_t LiveCount() const { return slots_.size() - free_.size(); }

 private:
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// Size-class free lists for scene objects and components, so that objects made
// one after another sit next to each other in memory (callback dispatch walks
// them in creation order). Single-threaded; memory is reused, never returned.
void* PoolAllocate(size_t bytes);
void PoolFree(void* p, size_t bytes);

}  // namespace detail

// Base of everything a Handle can point to. Registers itself in the slot table.
class Tracked {
 public:
  Tracked() { index_ = detail::SlotTable::Get().Acquire(this, &generation_); }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  ~Tracked() { Untrack(); }
  uint32_t slot_index() const { return index_; }
  uint32_t slot_generation() const { return generation_; }
  // Not polymorphic on purpose (keeps transforms small); classes that are
  // destroyed through a base pointer declare their own virtual destructor.

  // Makes every handle read null before the object is actually freed (engine use).
  void Untrack() {
    if (generation_ != 0) {
      detail::SlotTable::Get().Release(index_);
      generation_ = 0;
    }
  }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0 once untracked
};

// A weak reference. Compares equal to nullptr once the target is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) {  // NOLINT: implicit on purpose, scenes assign raw pointers
    if (p) {
      const Tracked* t = p;
      index_ = t->slot_index();
      generation_ = t->slot_generation();
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    void* p = detail::SlotTable::Get().Resolve(index_, generation_);
    return p ? static_cast<T*>(static_cast<Tracked*>(p)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator!=(std::nullptr_t) const { return get() != nullptr; }
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
  }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { index_ = 0; generation_ = 0; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Scene data calls references between objects and components "Ref".
template <class T>
using Ref = Handle<T>;

}  // namespace eh
