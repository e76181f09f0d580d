// SaveVerifier: the first scene's only job. Wipes a store that has never been
// through this check (no saved version; a version lost to damage does not
// count), records the running version, flushes and loads "Main".
#pragma once

#include "platform/scene.h"

namespace eh {

class SaveVerifier : public Component {
 public:
  void OnCreate() override;
};

}  // namespace eh
