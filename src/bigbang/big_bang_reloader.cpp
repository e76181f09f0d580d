#include "bigbang/big_bang_reloader.h"

#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "state/save_keys.h"

namespace eh {

void BigBangReloader::OnCreate() {
  // Flushed at once: the prestige is already raised on disk, so a crash before
  // the next flush would otherwise restart the finished run and raise it again.
  save_keys::RemoveRunProgress(prefs());
  prefs().Save();
  engine().KeepAcrossLoads(&object());
  engine().audio().Play("bigbang.boom");
  homeScene_ = scene().name();
  listening_ = true;
  engine().LoadScene(std::string(kMainSceneName));
}

void BigBangReloader::OnDisable() { listening_ = false; }

void BigBangReloader::OnSceneLoaded(std::string_view sceneName) {
  if (listening_) sceneLoaded(sceneName);
}

void BigBangReloader::sceneLoaded(std::string_view sceneName) {
  // The engine also announces the load that created this reloader; the cover
  // fades over the scene that comes after it.
  if (sceneName == homeScene_) return;
  StartRoutine(FadeInRoutine());
}

Routine BigBangReloader::FadeInRoutine() {
  float f = 0.f;
  while (f < 1.f) {
    if (canvasGroup) canvasGroup->alpha = 1.f - f;
    co_await NextFrame{};
    f += time().deltaTime() * 0.5f;
  }
  if (canvasGroup) canvasGroup->alpha = 0.f;
  co_await NextFrame{};
  scene().Destroy(&object());
}

}  // namespace eh
