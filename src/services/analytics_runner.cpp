#include "services/analytics_runner.h"

#include "platform/analytics.h"
#include "platform/engine.h"

namespace eh {

void AnalyticsRunner::OnFirstFrame() {
  Analytics& analytics = engine().analytics();
  if (analytics.initializeCount() == 0) analytics.Initialize();
}

}  // namespace eh
