/*
 * Triggers the panel's opening or closing animation, and puts the list back at its start on
 * opening only.
 */
#include "ui/upgrade_hud.h"

#include "platform/log.h"

namespace eh {

void UpgradeHUD::OpenCloseHUD(bool boolean) {
  log().Info("apertou o botao");
  if (boolean) {
    log().Info("open");
    if (scrollbar) scrollbar->value = 0.f;
    if (animator) animator->SetTrigger("OpenCanvas");
  } else {
    if (animator) animator->SetTrigger("CloseCanvas");
  }
}

}  // namespace eh
