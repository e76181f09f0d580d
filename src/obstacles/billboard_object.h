// Keeps its object turned upwards: each frame it looks at the point 100 units
// straight above itself.
#pragma once

#include "platform/scene.h"

namespace eh {

class BillboardObject : public Component {
 public:
  void OnFrame() override;
};

}  // namespace eh
