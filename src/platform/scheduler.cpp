/*
 * Keeps coroutines and by-name delayed calls in two vectors and advances the due ones when
 * RunRoutines or RunInvokes is called. Start gives a routine its first step at once; after a step,
 * Resume turns the wait left in the promise into the earliest frame and time for the next.
 * Stopping and cancelling only mark entries, and a later sweep removes them, because game code may
 * ask for either in the middle of a pass.
 */
#include "platform/scheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace eh {

void Routine::promise_type::unhandled_exception() {
  // Routines are game logic: an exception escaping one is a programming error.
  std::fputs("eh: unhandled exception in a routine\n", stderr);
  std::abort();
}

Scheduler::Scheduler(const Time& time, Log* log) : time_(time), log_(log) {
  routines_.reserve(256);
}

Scheduler::~Scheduler() {
  for (auto& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
}

// ------------------------------------------------------------------ routines

RoutineId Scheduler::Start(Component* owner, Routine routine) {
  if (!routine.Valid() || !owner || owner->destroyed()) return 0;
  if (!owner->object().activeInHierarchy()) {
    if (log_) log_->Warning("routine not started: its object is inactive");
    return 0;
  }
  RoutineEntry e;
  e.handle = routine.Release();
  e.owner = Handle<Component>(owner);
  e.ownerRaw = owner;
  e.id = nextRoutineId_++;
  e.resumeFrame = time_.frameCount() + 1;
  e.resumeTime = 0;
  e.dead = false;
  e.running = false;
  routines_.push_back(e);
  // Set before the first step, so that a StopAll made from inside that step gets past its early
  // return.
  owner->state_ |= Component::kMayHaveRoutines;
  const RoutineId id = e.id;
  Resume(routines_.size() - 1);  // the first step runs now
  return id;
}

void Scheduler::Resume(size_t index) {
  // Copied out because the step may start other routines and reallocate the vector, leaving a
  // reference to the entry dangling.
  const RoutineId id = routines_[index].id;
  Routine::Handle h = routines_[index].handle;
  routines_[index].running = true;
  h.resume();
  // The vector may have grown during the resume (entries only get appended while
  // one runs; a running entry is never compacted away), so the index still holds.
  RoutineEntry* e = nullptr;
  if (index < routines_.size() && routines_[index].id == id) {
    e = &routines_[index];
  } else {
    // Ids count up, so this still finds an entry that DropStopped, called during the step, moved
    // to a lower index.
    for (auto& r : routines_) {
      if (r.id == id) e = &r;
    }
  }
  if (!e) return;
  e->running = false;
  auto& p = h.promise();
  if (p.done || e->dead) {
    h.destroy();
    e->handle = nullptr;
    e->dead = true;
    return;
  }
  e->resumeFrame = time_.frameCount() + 1;
  // With wait kind 1 and 0.5 seconds at time 10.0 in frame 50, the next step needs frame 51 and
  // time 10.5. Other kinds store 0, which leaves only the frame test.
  e->resumeTime = p.waitKind == 1 ? time_.time() + p.waitSeconds : 0.0;
}

void Scheduler::Kill(RoutineEntry& r) {
  r.dead = true;
  // A coroutine may only be destroyed while suspended, so a running one is just marked and Resume
  // frees it after the step.
  if (!r.running && r.handle) {
    r.handle.destroy();
    r.handle = nullptr;
  }
}

void Scheduler::Stop(Component* owner, RoutineId id) {
  for (auto& r : routines_) {
    if (r.id == id && r.ownerRaw == owner && !r.dead) Kill(r);
  }
}

void Scheduler::StopAll(Component* owner) {
  if (!owner || !(owner->state_ & Component::kMayHaveRoutines)) return;
  owner->state_ &= static_cast<uint8_t>(~Component::kMayHaveRoutines);
  for (auto& r : routines_) {
    if (r.ownerRaw == owner && !r.dead) Kill(r);
  }
}

void Scheduler::RunRoutines() {
  const int64_t frame = time_.frameCount();
  const double now = time_.time();
  // The size is read again each turn, so routines started by a step are visited too, but their
  // resumeFrame is already the next frame and they are skipped.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& r = routines_[i];
    if (r.dead || r.running) continue;
    if (r.resumeFrame > frame) continue;
    if (r.resumeTime > 0 && now + 1e-7 < r.resumeTime) continue;
    if (!r.owner) {
      Kill(r);
      continue;
    }
    Resume(i);
  }
  // Drop finished routines.
  size_t w = 0;
  // Survivors slide down in order, which keeps the start order: A, dead B, C becomes A, C with w
  // at 2.
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].dead) {
      if (routines_[i].handle && !routines_[i].running) routines_[i].handle.destroy();
      continue;
    }
    if (w != i) routines_[w] = routines_[i];
    ++w;
  }
  routines_.resize(w);
}

size_t Scheduler::liveRoutineCount() const {
  size_t n = 0;
  for (auto& r : routines_) n += r.dead ? 0 : 1;
  return n;
}

void Scheduler::DropStopped() {
  for (auto& r : routines_) {
    if (r.dead && r.handle && !r.running) {
      r.handle.destroy();
      r.handle = nullptr;
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RoutineEntry& r) { return r.dead && !r.running; }),
                  routines_.end());
}

// ------------------------------------------------------------------ delayed calls

void Scheduler::Invoke(Component* owner, std::string_view name, float delaySeconds) {
  InvokeEntry e;
  e.owner = Handle<Component>(owner);
  e.name = std::string(name);
  e.time = time_.time() + std::max(0.f, delaySeconds);
  e.frame = time_.frameCount() + 1;
  invokes_.push_back(std::move(e));
  if (owner) owner->state_ |= Component::kMayHaveInvokes;
}

void Scheduler::CancelInvokes(Component* owner) {
  if (!owner || !(owner->state_ & Component::kMayHaveInvokes)) return;
  owner->state_ &= static_cast<uint8_t>(~Component::kMayHaveInvokes);
  // Entries are emptied rather than erased, so a delayed call may cancel others while RunInvokes
  // walks the vector by index; its final sweep drops them.
  for (auto& e : invokes_) {
    if (e.owner.get() == owner) e.owner.reset();
  }
}

void Scheduler::RunInvokes() {
  if (invokes_.empty()) return;
  const double now = time_.time();
  const int64_t frame = time_.frameCount();
  // Calls scheduled by these calls wait at least until the next frame.
  size_t count = invokes_.size();
  for (size_t i = 0; i < count; ++i) {
    if (invokes_[i].frame > frame || now + 1e-7 < invokes_[i].time) continue;
    // The entry is emptied and marked done before the call, since the call may Invoke again and
    // reallocate invokes_.
    Handle<Component> owner = invokes_[i].owner;
    std::string name = std::move(invokes_[i].name);
    invokes_[i].owner.reset();
    invokes_[i].frame = -1;  // done
    if (Component* c = owner.get()) {
      if (!c->destroyed() && !c->CallByName(name) && log_) {
        log_->Warning("delayed call to an unknown operation: " + name);
      }
    }
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                [](const InvokeEntry& e) { return e.frame == -1 || !e.owner; }),
                 invokes_.end());
}

}  // namespace eh
