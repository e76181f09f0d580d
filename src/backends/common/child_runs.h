// Runs independent jobs in child processes, a few at a time, and collects what
// each one wrote. Used by the simulator's balance runs to play many seeds on
// every core: each child is a fork of the caller, so the jobs share nothing
// (the game's singletons and the engine's tables are per process).
#pragma once

#include <functional>
#include <string>

namespace eh {

struct ChildResult {
  int index = 0;          // the job's number, 0..count-1
  bool ok = false;        // the child ended normally with status 0
  std::string output;     // everything the job returned
  std::string failure;    // why it failed (signal, exit status, lost pipe)
};

// Runs job(0) .. job(count-1), at most `parallel` at once (at least 1), each in
// a forked child; the string a job returns travels back through a pipe.
// `done` is called in the parent as each child ends, in the order they end.
// On a system without fork the jobs run one after another in this process.
void RunInChildren(int count, int parallel, const std::function<std::string(int)>& job,
                   const std::function<void(const ChildResult&)>& done);

// The number of cores this process may use (1 when unknown).
int UsableCores();

}  // namespace eh
