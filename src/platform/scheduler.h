// Routines and delayed calls: the waits of the game's coroutines and the calls
// by name that components ask for after a delay. Owned by the engine, which
// runs both once per frame after the per-frame callbacks; waits count scaled
// game time read from the engine's Time. Single-threaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"

namespace eh {

class Component;
class Log;
class Time;

class Scheduler {
 public:
  // `time` and `log` outlive the scheduler; `log` may be null (warnings are dropped).
  Scheduler(const Time& time, Log* log);
  ~Scheduler();  // frees the frames of routines still waiting
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Takes the routine and runs its first step now; 0 when it cannot start (no
  // coroutine, owner destroyed or on an inactive object: the last is logged).
  RoutineId Start(Component* owner, Routine routine);
  // Ends one routine, or all of `owner`'s. A routine that is running ends at its next wait.
  void Stop(Component* owner, RoutineId id);
  void StopAll(Component* owner);
  // Resumes the routines whose wait is over, in start order.
  void RunRoutines();
  size_t liveRoutineCount() const;

  // CallByName(name) on `owner` once `delaySeconds` of scaled time have passed,
  // and not before the next frame.
  void Invoke(Component* owner, std::string_view name, float delaySeconds);
  void CancelInvokes(Component* owner);
  // Makes the calls whose time came; calls they schedule wait for a later frame.
  void RunInvokes();
  size_t pendingInvokeCount() const { return invokes_.size(); }

  // Forgets stopped routines (their owners may be freed next).
  void DropStopped();

 private:
  struct RoutineEntry {
    Routine::Handle handle;
    Handle<Component> owner;
    bool dead;  // the flags sit in the handle's tail padding
    bool running;
    Component* ownerRaw;  // for comparison only: the owner may be gone
    RoutineId id;
    int64_t resumeFrame;  // earliest frame to resume in
    double resumeTime;    // scaled time at or after which to resume (waits in seconds)
  };
  struct InvokeEntry {
    Handle<Component> owner;
    std::string name;
    double time;
    int64_t frame;
  };

  void Resume(size_t index);
  void Kill(RoutineEntry& r);

  const Time& time_;
  Log* log_;
  std::vector<RoutineEntry> routines_;
  RoutineId nextRoutineId_ = 1;
  std::vector<InvokeEntry> invokes_;
};

}  // namespace eh
