// SaveVerifier: the first scene's only job. Wipes a store that has never been
// through this check (no saved version), records the running version, flushes
// and loads "Main".
#pragma once

#include "platform/scene.h"

namespace eh {

class SaveVerifier : public Component {
 public:
  void OnCreate() override;
};

}  // namespace eh
