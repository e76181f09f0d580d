// The machine's real local clock and device facts, shared by the desktop
// program and the simulator's file-store runs.
#pragma once

#include "platform/device.h"

namespace eh {

class SystemClock : public Clock {
 public:
  LocalDateTime Now() const override;
};

// Total system memory in MB (0 when unknown).
int SystemMemoryMB();
// The user's locale's decimal separator ("." when unknown).
std::string SystemDecimalSeparator();

}  // namespace eh
