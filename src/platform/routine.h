// Routines: C++20 coroutines that game components run over several frames.
// A member function returning `Routine` is started with Component::StartRoutine;
// its first step runs at once, up to its first wait. Waits:
//   co_await NextFrame{};        resumes next frame, after the per-frame callbacks
//   co_await WaitSeconds{s};     resumes on the first frame whose scaled time has
//                                advanced by at least s since the wait began
// A routine belongs to the component it was started on and ends with it, so a
// member routine may use `this` freely; hold no other raw pointer across a wait.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/coro.h"

namespace eh {

class RoutineScheduler;

struct NextFrame {};
struct WaitSeconds {
  float seconds = 0.f;
};

class Routine {
 public:
  struct promise_type {
    // What the routine waits for: 0 next frame, 1 seconds.
    int waitKind = 0;
    float waitSeconds = 0.f;
    bool done = false;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();

    coro::suspend_always await_transform(NextFrame) {
      waitKind = 0;
      return {};
    }
    coro::suspend_always await_transform(WaitSeconds w) {
      waitKind = 1;
      waitSeconds = w.seconds;
      return {};
    }
  };

  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, nullptr); }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_{};
};

// Identifies one started routine; 0 means none.
using RoutineId = uint64_t;

}  // namespace eh
