// Weak handles to engine-owned things (scene objects, components, materials).
// Each engine owns a slot table; a handle carries the id of its engine's table,
// a slot index and a generation. Once the target is destroyed the slot's
// generation moves on, and once the engine is gone its table id resolves to
// nothing: either way the handle reads as null. Single-threaded.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eh {

namespace detail {

struct Slot {
  void* ptr = nullptr;
  uint32_t generation = 1;
};

// One engine's slot table. Slots are reused; generations never repeat for a
// slot, and table ids never repeat within a run, so a handle kept past its
// engine (in a static, say) reads as null rather than finding the next engine's object.
class SlotTable {
 public:
  static constexpr uint32_t kMaxLive = 64;  // tables (engines) alive at once

  SlotTable();
  ~SlotTable();
  SlotTable(const SlotTable&) = delete;
  SlotTable& operator=(const SlotTable&) = delete;

  uint32_t id() const { return id_; }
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

  // The live table with this id; null once it is gone (and for id 0).
  static SlotTable* Find(uint32_t id) {
    SlotTable* t = live_[id % kMaxLive];
    return t != nullptr && t->id_ == id ? t : nullptr;
  }

 private:
  static inline SlotTable* live_[kMaxLive] = {};
  static inline uint32_t nextId_ = 1;
  static inline uint32_t liveCount_ = 0;

  uint32_t id_ = 0;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// Size-class free lists for scene objects and components, so that objects made
// one after another sit next to each other in memory (callback dispatch walks
// them in creation order). Shared by the engines of the process: memory is
// reused, never returned, and carries nothing a handle could see. Single-threaded.
void* PoolAllocate(size_t bytes);
void PoolFree(void* p, size_t bytes);

}  // namespace detail

// Base of everything a Handle can point to. Untracked (handles to it read null)
// until Track puts it in an engine's table; the scene graph does that when it
// takes the object in.
class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  ~Tracked() { Untrack(); }
  uint32_t slot_table() const { return table_; }
  uint32_t slot_index() const { return index_; }
  uint32_t slot_generation() const { return generation_; }
  // Not polymorphic on purpose (keeps transforms small); classes that are
  // destroyed through a base pointer declare their own virtual destructor.

  // Engine use: takes a slot in `table`.
  void Track(detail::SlotTable& table) {
    assert(table_ == 0 && "Tracked::Track: already tracked");
    index_ = table.Acquire(this, &generation_);
    table_ = table.id();
  }
  // Makes every handle read null before the object is actually freed (engine use).
  void Untrack() {
    if (table_ == 0) return;
    if (detail::SlotTable* t = detail::SlotTable::Find(table_)) t->Release(index_);
    table_ = 0;
    generation_ = 0;
  }

 private:
  uint32_t table_ = 0;  // 0 while untracked
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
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
      table_ = t->slot_table();
      index_ = t->slot_index();
      generation_ = t->slot_generation();
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

  T* get() const {
    const detail::SlotTable* t = detail::SlotTable::Find(table_);
    if (t == nullptr) return nullptr;
    void* p = t->Resolve(index_, generation_);
    return p ? static_cast<T*>(static_cast<Tracked*>(p)) : nullptr;
  }
  // Dereferencing a handle whose target is gone is a programming error.
  T* operator->() const {
    T* p = get();
    assert(p != nullptr && "Handle: -> on a null or destroyed target");
    return p;
  }
  T& operator*() const {
    T* p = get();
    assert(p != nullptr && "Handle: * on a null or destroyed target");
    return *p;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator!=(std::nullptr_t) const { return get() != nullptr; }
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
  }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    table_ = 0;
    index_ = 0;
    generation_ = 0;
  }

 private:
  uint32_t table_ = 0;  // id of the engine's slot table; 0 for an empty handle
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Scene data calls references between objects and components "Ref".
template <class T>
using Ref = Handle<T>;

}  // namespace eh
