// The analytics service: initialised by every fresh main scene; a repeated
// initialisation leaves a running service as it is. The base class records the
// calls (headless); a back end overrides Initialize() and calls the base too.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace eh {

class Analytics {
 public:
  virtual ~Analytics();
  // Starts the service; the call is recorded as "Initialize".
  virtual void Initialize();
  // Number of Initialize() calls so far.
  [[nodiscard]] int initializeCount() const { return initializeCount_; }
  // Calls since construction or the last TakeCalls(), by name, in order.
  std::vector<std::string> TakeCalls();

 protected:
  void Record(std::string call) { calls_.push_back(std::move(call)); }

 private:
  int initializeCount_ = 0;
  std::vector<std::string> calls_;
};

}  // namespace eh
