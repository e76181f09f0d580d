// The "BigBangReload" scene's component: wipes the finished run's progress from
// the preference store, asks for a fresh "Main", survives that load with its
// full-screen cover and fades the cover out over the new main scene, then goes.
#pragma once

#include <string>
#include <string_view>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class BigBangReloader : public Component {
 public:
  Ref<CanvasGroup> canvasGroup;  // alpha of the cover on this object

  // Scene loaded afresh after the wipe.
  static constexpr std::string_view kMainSceneName = "Main";

  // Wipes the run's progress (the saved keys a Big Bang does not keep) and
  // flushes the store, keeps this object across loads, listens for scene loads and asks
  // for "Main".
  void OnCreate() override;
  // Stops listening (also on destruction).
  void OnDisable() override;
  void OnSceneLoaded(std::string_view sceneName) override;

  // Handler of the scene-loaded notification while registered: starts the fade.
  void sceneLoaded(std::string_view sceneName);
  // Cover from opaque to clear in 2 s, then one more frame, then the object goes.
  Routine FadeInRoutine();

  // True while sceneLoaded is registered for scene-loaded notifications.
  [[nodiscard]] bool listening() const { return listening_; }

 private:
  bool listening_ = false;
  // The scene this reloader was created in. Its own load is announced right after
  // creation; the fade waits for the next one, the fresh main scene.
  std::string homeScene_;
};

}  // namespace eh
