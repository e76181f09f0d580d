/*
 * Checks the bar that fills towards the next stage. Load builds the scene and one step gives the
 * bar its first frame; after that a test reports progress and steps. A report sets the target
 * fillAmount at once and the slider glides after it, while a full report also fires the Run
 * trigger and resets the bar 1.5 seconds later.
 */
#include "ui/progress_bar_to_next_stage.h"

#include <gtest/gtest.h>

#include "support/stages_fixture.h"

namespace eh::test {
namespace {

class StageBarTest : public StagesTest {
 protected:
  int Runs() { return bar->animator->TriggerCount("Run"); }
};

TEST_F(StageBarTest, PartialReportGlidesWithoutAnimation) {
  Load();
  platform.Step(1);
  bar->UpdateProgressBar(3, 4);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.75f);
  platform.Step(1);
  // One step covers 2/60 of the gap: 0.75 x 2/60 = 0.025.
  EXPECT_NEAR(bar->slider->value, 0.75f * (2.f / 60.f), 1e-5f);
  platform.StepSeconds(5.0);
  EXPECT_NEAR(bar->slider->value, 0.75f, 1e-3f);
  EXPECT_EQ(Runs(), 0);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.75f);
}

TEST_F(StageBarTest, FullReportRunsAndEmptiesOneAndAHalfSecondsLater) {
  Load();
  platform.Step(1);
  bar->UpdateProgressBar(4, 4);
  EXPECT_EQ(Runs(), 1);
  // 1.45 and then 1.55 seconds stand on either side of the reset.
  platform.StepSeconds(1.45);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
  platform.StepSeconds(0.1);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
}

// While the full-bar animation runs, reports collect; each reset hands them over.
TEST_F(StageBarTest, TwoFullReportsRunTwiceAndResetTwice) {
  Load();
  platform.Step(1);
  bar->isOnFinalAnimation = true;
  bar->UpdateProgressBar(1, 1);
  platform.StepSeconds(1.0);
  bar->UpdateProgressBar(2, 2);
  EXPECT_EQ(Runs(), 2);
  // 1/1 and 2/2 count 1 each, so 2 is waiting. The first reset, at 1.5 seconds, moves it into
  // fillAmount.
  EXPECT_FLOAT_EQ(bar->adittionalFillAmount, 2.f);
  platform.StepSeconds(0.55);
  EXPECT_FLOAT_EQ(bar->fillAmount, 2.f);
  EXPECT_FLOAT_EQ(bar->adittionalFillAmount, 0.f);
  // Reported at 1.55 seconds, this quarter waits for the second reset, due at 1.0 + 1.5 = 2.5
  // seconds, which replaces the 2 with 0.25.
  bar->UpdateProgressBar(1, 4);
  platform.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(bar->adittionalFillAmount, 0.f);
}

TEST_F(StageBarTest, FillBarAloneNeverResets) {
  Load();
  platform.Step(1);
  bar->FillBar();
  platform.StepSeconds(5.0);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
  EXPECT_EQ(Runs(), 0);
}

TEST_F(StageBarTest, IconsChosenOnceAtFirstFrameFromTheStage) {
  struct Case {
    int storedStage;
    const char* cur;
    const char* next;
  };
  // 3 is stage index 1; 5 names no entry; 9 is the last index, with no next icon.
  for (Case c : {Case{3, "stage1", "stage2"}, Case{5, "keep", "keep"}, Case{9, "keep", "keep"}}) {
    SCOPED_TRACE(c.storedStage);
    store().SetInt("powerUpLevel_0", 4);
    store().SetInt("LastUnlockedStage", c.storedStage);
    Load({}, [](Scene& s) {
      // Marks every image before the first frame, so an icon the bar left alone can be told from
      // one it set.
      for (Image* img : s.FindAll<Image>(true)) img->sprite = "keep";
    });
    platform.Step(1);
    EXPECT_EQ(bar->curIcon->sprite, c.cur);
    EXPECT_EQ(bar->nextIcon->sprite, c.next);
    // Later stage changes leave the icons alone.
    spawner->lastUnlockedStage = 0;
    platform.Step(1);
    EXPECT_EQ(bar->curIcon->sprite, c.cur);
  }
}

TEST_F(StageBarTest, FadesOutDuringBossFightsAndBackAfter) {
  Load();
  platform.Step(1);
  spawner->isOnBossFight = true;
  platform.StepSeconds(2.0);
  EXPECT_LT(bar->canvasGroup->alpha, 0.01f);
  spawner->isOnBossFight = false;
  platform.Step(1);
  // One step brings back 4/60, about 0.067, so the bar fades in rather than jumping to full.
  EXPECT_NEAR(bar->canvasGroup->alpha, 4.f / 60.f, 0.01f);
  platform.StepSeconds(2.0);
  EXPECT_GT(bar->canvasGroup->alpha, 0.99f);
}

TEST_F(StageBarTest, DisableHidesTheCanvas) {
  Load();
  platform.Step(1);
  bar->DisableProgressBar();
  EXPECT_FALSE(bar->canvas->enabled());
}

}  // namespace
}  // namespace eh::test
