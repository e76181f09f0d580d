/*
 * Forwards the component's first frame to the engine's analytics service as initialisation.
 */
#include "services/analytics_runner.h"

#include "platform/analytics.h"
#include "platform/engine.h"

namespace eh {

void AnalyticsRunner::OnFirstFrame() { engine().analytics().Initialize(); }

}  // namespace eh
