/*
 * Counts unscaled time while the canvas is on, then disables it.
 */
#include "ui/save_notice.h"

namespace eh {

void SaveNotice::OnFrame() {
  if (!canvas || !canvas->enabled()) return;
  shown_ += time().unscaledDeltaTime();
  if (shown_ >= kShowSeconds) canvas->SetEnabled(false);
}

}  // namespace eh
