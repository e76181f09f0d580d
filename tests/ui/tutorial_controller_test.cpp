#include "ui/tutorial_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/prefs.h"
#include "support/ui_fixture.h"

namespace eh {
namespace {

using uitest::Session;

enum class Event { Restart, Damage, Money, Buy, UpgradeClick, BossFight, BossSpawn, BossHit };
enum class Screen { Hidden, One, Two, TwoSecond, Three };
constexpr int kAbsent = -1;

struct Step {
  Event event;
  int arg;
  int phase;  // stored "tutorialPhase" afterwards, kAbsent when missing
  bool tutorialIsOn;
  Screen screen;
};

const char* Name(Event e) {
  switch (e) {
    case Event::Restart: return "restart";
    case Event::Damage: return "active damage";
    case Event::Money: return "money change";
    case Event::Buy: return "purchase attempt";
    case Event::UpgradeClick: return "upgrade click";
    case Event::BossFight: return "boss fight flag";
    case Event::BossSpawn: return "first boss created";
    case Event::BossHit: return "counted boss hit";
  }
  return "?";
}

void ExpectScreen(const uitest::Panel& p, Screen s) {
  const CanvasGroup& g = *p.tutorialGroup;
  if (s == Screen::Hidden) {
    EXPECT_FALSE(p.tutorial->isVisible);
    EXPECT_FLOAT_EQ(g.alpha, 0.f);
    EXPECT_FALSE(g.interactable);
    EXPECT_FALSE(g.blocksRaycasts);
    return;
  }
  EXPECT_TRUE(p.tutorial->isVisible);
  EXPECT_FLOAT_EQ(g.alpha, 1.f);
  EXPECT_TRUE(g.interactable);
  EXPECT_TRUE(g.blocksRaycasts);
  const Object& hand = p.hand->object();
  switch (s) {
    case Screen::One:
      EXPECT_EQ(p.dialogText->text, "Tap and swipe to feed the Black Hole");
      EXPECT_FALSE(hand.activeSelf());
      break;
    case Screen::Two:
      EXPECT_EQ(p.dialogText->text, "Buy upgrades for your Black Hole");
      EXPECT_TRUE(hand.activeSelf());
      EXPECT_EQ(p.hand->anchoredPosition, Vec2(-160.f, -840.f));
      EXPECT_EQ(p.dialog->anchoredPosition, Vec2(0.f, -500.f));
      break;
    case Screen::TwoSecond:
      EXPECT_EQ(p.dialogText->text, "Buy upgrades for your Black Hole");
      EXPECT_TRUE(hand.activeSelf());
      EXPECT_EQ(p.hand->anchoredPosition, Vec2(-240.f, -890.f));
      EXPECT_EQ(p.dialog->anchoredPosition, Vec2(0.f, -360.f));
      break;
    case Screen::Three:
      EXPECT_EQ(p.dialogText->text, "Tap and Swipe over the Boss to damage him");
      EXPECT_TRUE(hand.activeSelf());
      EXPECT_EQ(p.hand->anchoredPosition, Vec2(0.f, 640.f));
      EXPECT_EQ(p.dialog->anchoredPosition, Vec2(0.f, -500.f));
      break;
    case Screen::Hidden: break;
  }
}

// The whole phase machine over several starts on one store. Base prices 50, 100,
// 200: the size upgrade first costs 25, the damage upgrade 75.
TEST(TutorialControllerTest, PhaseMachineAcrossRestarts) {
  const Step script[] = {
      {Event::Restart, 0, 0, true, Screen::One},           // new player
      {Event::Restart, 0, 0, false, Screen::Hidden},       // phase one is not shown again
      {Event::Money, 10, 0, false, Screen::Hidden},        // no upgrade step before phase 1
      {Event::Damage, 0, 1, false, Screen::Hidden},        // first active damage (pays 0)
      {Event::Damage, 0, 1, false, Screen::Hidden},        // only the first one counts
      {Event::UpgradeClick, 0, 1, false, Screen::Hidden},  // no upgrade step to move
      {Event::Money, 10, 1, false, Screen::Hidden},        // 20 < 25
      {Event::Money, 5, 1, true, Screen::Two},             // 25: can afford the size upgrade
      {Event::Money, 1, 1, true, Screen::Two},             // shown once
      {Event::UpgradeClick, 0, 1, true, Screen::TwoSecond},
      {Event::Buy, 1, 1, true, Screen::TwoSecond},         // another upgrade does not end it
      {Event::Restart, 0, 1, true, Screen::Two},           // quit during phase two: the
                                                           // restored money brings it back
      {Event::BossFight, 1, 1, true, Screen::Two},
      {Event::Buy, 0, 2, false, Screen::Hidden},           // refused in the fight, still ends it
      {Event::BossSpawn, 0, 2, false, Screen::Three},
      {Event::BossHit, 0, 2, false, Screen::Hidden},
      {Event::BossHit, 0, 2, false, Screen::Hidden},       // nothing showing: ignored
      {Event::BossFight, 0, 2, false, Screen::Hidden},
      {Event::Buy, 0, 2, false, Screen::Hidden},           // a real purchase after the tutorial
      {Event::Restart, 0, 2, false, Screen::Hidden},
      {Event::Money, 1000, 2, false, Screen::Hidden},
      {Event::Damage, 0, 2, false, Screen::Hidden},
      {Event::BossSpawn, 0, 2, false, Screen::Three},      // every time the first boss comes
      {Event::UpgradeClick, 0, 2, false, Screen::Three},
      {Event::BossHit, 0, 2, false, Screen::Hidden},
  };

  MemoryStore store;
  std::unique_ptr<Session> game;
  int stepIndex = 0;
  int sizeBuys = 0;
  for (const Step& s : script) {
    SCOPED_TRACE(testing::Message() << "step " << stepIndex++ << ": " << Name(s.event));
    if (s.event == Event::Restart) {
      game.reset();
      game = std::make_unique<Session>(store);
    }
    ASSERT_TRUE(game);
    auto& p = game->panel;
    switch (s.event) {
      case Event::Restart: break;
      case Event::Damage: game->DamageObstacle(); break;
      case Event::Money: game->AddMoney(s.arg); break;
      case Event::Buy: {
        const int before = p.game->powerUpLevel[0];
        p.buttons[static_cast<size_t>(s.arg)]->Click();
        sizeBuys += p.game->powerUpLevel[0] - before;
        break;
      }
      case Event::UpgradeClick: p.tutorial->SecondTutorialUpgradeClick(); break;
      case Event::BossFight: p.spawner->isOnBossFight = s.arg != 0; break;
      case Event::BossSpawn: p.tutorial->ThirdTutorialFunction(); break;
      case Event::BossHit: p.tutorial->ResumeTutorialScreen(); break;
    }
    game->platform().StepSeconds(0.6);  // every fade is over
    EXPECT_EQ(store.HasKey("tutorialPhase") ? store.GetInt("tutorialPhase") : kAbsent, s.phase);
    EXPECT_EQ(p.game->tutorialIsOn, s.tutorialIsOn);
    ExpectScreen(p, s.screen);
  }
  // The refused purchase bought nothing; the one after the fight did.
  EXPECT_EQ(sizeBuys, 1);
}

// A newer fade does not stop an older one: both write, the last to end wins.
TEST(TutorialControllerTest, OverlappingFadesEndWithTheLastOne) {
  MemoryStore store;
  store.SetInt("tutorialPhase", 2);
  Session game(store);
  auto& p = game.panel;
  const CanvasGroup& g = *p.tutorialGroup;

  p.tutorial->ThirdTutorialFunction();
  game.platform().StepSeconds(0.25);
  p.tutorial->ResumeTutorialScreen();
  game.platform().StepSeconds(0.35);  // the fade-in has ended, the fade-out runs on
  EXPECT_TRUE(g.interactable);
  EXPECT_GT(g.alpha, 0.f);
  EXPECT_LT(g.alpha, 0.5f);
  game.platform().StepSeconds(0.3);
  EXPECT_FLOAT_EQ(g.alpha, 0.f);
  EXPECT_FALSE(g.interactable);
  EXPECT_FALSE(g.blocksRaycasts);

  // And the other way round: hide and show again at once ends shown.
  p.tutorial->ThirdTutorialFunction();
  game.platform().StepSeconds(0.6);
  p.tutorial->ResumeTutorialScreen();
  game.platform().StepSeconds(0.1);
  p.tutorial->ThirdTutorialFunction();
  game.platform().StepSeconds(0.6);
  EXPECT_FLOAT_EQ(g.alpha, 1.f);
  EXPECT_TRUE(g.interactable);
  EXPECT_TRUE(p.tutorial->isVisible);
}

TEST(TutorialControllerTest, FadeEasesLinearlyOverHalfASecond) {
  MemoryStore store;
  store.SetInt("tutorialPhase", 2);
  Session game(store);
  auto& p = game.panel;
  p.tutorial->ThirdTutorialFunction();
  EXPECT_FLOAT_EQ(p.tutorialGroup->alpha, 0.f);  // first step writes the start value
  game.platform().Step(15);                      // 0.25 s
  EXPECT_NEAR(p.tutorialGroup->alpha, 0.5f, 0.04f);
  EXPECT_FALSE(p.tutorialGroup->interactable);
  game.platform().Step(16);
  EXPECT_FLOAT_EQ(p.tutorialGroup->alpha, 1.f);
  EXPECT_TRUE(p.tutorialGroup->interactable);
}

}  // namespace
}  // namespace eh
