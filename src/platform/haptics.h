// Haptics: vibration requests. The base class only records them (headless);
// a back end overrides Vibrate(), drives the device and calls the base too.
#pragma once

#include <vector>

namespace eh {

class Haptics {
 public:
  virtual ~Haptics();
  // Asks for a vibration of `milliseconds`; the request is recorded.
  virtual void Vibrate(int milliseconds);
  // Requests since construction or the last TakeRequests(), in order, in milliseconds.
  [[nodiscard]] const std::vector<int>& requests() const { return requests_; }
  std::vector<int> TakeRequests();

 private:
  std::vector<int> requests_;
};

}  // namespace eh
