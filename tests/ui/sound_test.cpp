// What the player hears of the game's events, read from the audio service's
// record of the sounds that started.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/prefs.h"
#include "support/ui_fixture.h"

namespace eh {
namespace {

using uitest::Session;

size_t Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

// A kill, a purchase, and a press on a button whose price is not covered.
TEST(SoundTest, TouchKillAndPurchaseAreHeard) {
  MemoryStore store;
  Session game(store);
  Audio& audio = game.platform().audio();
  EXPECT_EQ(audio.TakePlayed(), std::vector<std::string>{"ambient"});
  Button* buy = game.panel.buttons[0].get();
  ASSERT_FALSE(buy->IsInteractable());
  buy->RefusedClick();
  EXPECT_EQ(audio.TakePlayed(), std::vector<std::string>{"refuse"});
  game.DamageObstacle();
  EXPECT_EQ(audio.TakePlayed(), std::vector<std::string>{"kill"});
  game.AddMoney(1000);
  game.platform().Step(1);
  ASSERT_TRUE(game.Tap(0));
  EXPECT_EQ(audio.TakePlayed(), std::vector<std::string>{"purchase"});
}

TEST(SoundTest, WithSoundOffNothingIsHeard) {
  MemoryStore store;
  Session game(store);
  Audio& audio = game.platform().audio();
  audio.SetEnabled(false);
  audio.TakePlayed();
  game.DamageObstacle();
  game.AddMoney(1000);
  game.platform().Step(1);
  ASSERT_TRUE(game.Tap(0));
  game.platform().Step(30);
  EXPECT_TRUE(audio.played().empty());
}

TEST(SoundTest, FiftyKillsInOneFrameStartAtMostTheVoiceLimit) {
  MemoryStore store;
  Session game(store);
  Audio& audio = game.platform().audio();
  audio.TakePlayed();
  for (int i = 0; i < 50; ++i) game.DamageObstacle();
  const int limit = audio.bank().def(audio.bank().Find("kill")).maxVoices;
  EXPECT_EQ(Count(audio.played(), "kill"), static_cast<size_t>(limit));
  EXPECT_EQ(audio.ActiveVoices("kill"), limit);
  // The voices end with time, and the next kill is heard again.
  game.platform().Step(30);
  EXPECT_EQ(audio.ActiveVoices("kill"), 0);
  game.DamageObstacle();
  EXPECT_EQ(Count(audio.played(), "kill"), static_cast<size_t>(limit + 1));
}

}  // namespace
}  // namespace eh
