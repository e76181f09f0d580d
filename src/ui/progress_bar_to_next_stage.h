// The stage progress bar: glides toward the progress to the next stage between
// the icons of the current and next stage, plays "Run" on a full report and
// empties 1.5 s later, and fades out during boss fights.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class ProgressBarToNextStage : public Component {
 public:
  static inline Ref<ProgressBarToNextStage> instance;

  Ref<Canvas> canvas;                    // disabling it hides the bar
  Ref<Slider> slider;                    // 0 empty .. 1 full
  Ref<Image> curIcon;
  Ref<Image> nextIcon;
  std::vector<std::string> stageSprites;  // one icon sprite name per stage index
  Ref<Animator> animator;                // "Run" on a full bar
  Ref<CanvasGroup> canvasGroup;          // fades the bar
  float fillAmount = 0.f;                // the value the slider glides toward
  float adittionalFillAmount = 0.f;      // progress collected while the full-bar animation runs
  bool isOnFinalAnimation = false;       // driven by the full-bar animation, never by code

  // Shows curStage / nextStage; a full report plays "Run" and resets 1.5 s later.
  void UpdateProgressBar(int curStage, int nextStage);
  void FillBar();
  void ResetBar();
  void DisableProgressBar();
  // Shows the icons of the current stage and the next one; called at the first
  // frame and whenever a beaten boss moves the stage on.
  void ChangeSprites();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  bool CallByName(std::string_view name) override;
};

}  // namespace eh
