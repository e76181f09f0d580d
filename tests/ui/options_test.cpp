/*
 * Checks that the quality, haptics and sound switches reach their labels, the preference store and
 * the platform, and that the choices hold after a restart. A restart is played by destroying the
 * Session and building another on the same MemoryStore, so the store is declared first and
 * outlives both. Options::instance is static and so shared by the tests: one that needs it empty
 * asserts that before going on.
 */
#include "ui/options.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/prefs.h"
#include "support/ui_fixture.h"

namespace eh {
namespace {

using uitest::PanelSetup;
using uitest::Session;

// Lies outside the values these tests store (0, 1 and 2), so a missing key can't be mistaken for a
// stored 0.
constexpr int kAbsent = -1;
int Stored(const PreferenceStore& store, const char* key) {
  return store.HasKey(key) ? store.GetInt(key) : kAbsent;
}

// The first-run memory check across restarts: it lowers quality once on a small
// device, and a player's later choice survives the next starts.
TEST(OptionsTest, FirstRunMemoryCheckAcrossRestarts) {
  struct Case {
    int memoryMB;
    const char* firstLabel;
    int storedQuality;  // after the first start
    const char* toggledLabel;
  };
  // 1999 and 2000 stand on either side of the limit. At 2000 the check records that it ran but
  // writes no quality, so the key stays absent while the label reads HIGH.
  const Case cases[] = {
      {1999, "LOW", 0, "HIGH"},
      {2000, "HIGH", kAbsent, "LOW"},
      {512, "LOW", 0, "HIGH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memoryMB);
    MemoryStore store;
    auto game = std::make_unique<Session>(store, PanelSetup{.memoryMB = c.memoryMB});
    // Points into the current Session, so it has to be taken again after each restart.
    auto* p = &game->panel;
    EXPECT_EQ(p->qualityText->text, c.firstLabel);
    EXPECT_EQ(p->hapticsText->text, "ON");
    EXPECT_EQ(Stored(store, "qualityLevel"), c.storedQuality);
    EXPECT_EQ(Stored(store, "hasCheckedPerformance"), 1);
    // The label reads ON from the default alone; starting up writes no haptics key.
    EXPECT_FALSE(store.HasKey("isHapticsEnabled"));
    EXPECT_EQ(p->switcherRenderer->material,
              c.storedQuality == 0 ? p->lowMaterial : p->highMaterial);

    // The player switches quality: label, switcher and store follow at once.
    p->options->PressedQualityButton();
    EXPECT_EQ(p->qualityText->text, c.toggledLabel);
    // Level 0 is LOW and 1 is HIGH. An absent key means the level stood at 1, so one press takes
    // it to 0.
    const int toggled = c.storedQuality == 0 ? 1 : 0;
    EXPECT_EQ(p->options->qualityLevel, toggled);
    EXPECT_EQ(store.GetInt("qualityLevel", kAbsent), toggled);
    EXPECT_FALSE(store.dirty()) << "quality is flushed";
    EXPECT_EQ(p->switcherRenderer->material, toggled == 1 ? p->highMaterial : p->lowMaterial);

    // Restart on the same device: the check does not run again.
    game.reset();
    // The old Session must be gone by now. Without the reset, make_unique would build the new one
    // while the old still lived, as the assignment frees the old one last, and a second Options
    // removes itself.
    game = std::make_unique<Session>(store, PanelSetup{.memoryMB = c.memoryMB});
    p = &game->panel;
    EXPECT_EQ(p->qualityText->text, c.toggledLabel);
    EXPECT_EQ(p->options->qualityLevel, toggled);
    EXPECT_EQ(p->switcherRenderer->material, toggled == 1 ? p->highMaterial : p->lowMaterial);
  }
}

TEST(OptionsTest, FirstRunCheckFlushesTheStore) {
  MemoryStore store;
  Session game(store, PanelSetup{.memoryMB = 1999});
  // The flushed text holds both keys even though later writes may follow.
  const ParseResult saved = ParseStore(store.savedText());
  ASSERT_TRUE(saved.intact);
  // Counts the matches, since the checks inside the loop would pass unseen if neither key was in
  // the text. A key written twice would also show, as a count of 3.
  int found = 0;
  for (const auto& e : saved.entries) {
    if (e.key == "qualityLevel") { EXPECT_EQ(e.intValue, 0); ++found; }
    if (e.key == "hasCheckedPerformance") { EXPECT_EQ(e.intValue, 1); ++found; }
  }
  EXPECT_EQ(found, 2);
}

TEST(OptionsTest, StoredHapticsReadAsOnOnlyWhenOne) {
  struct Case {
    int stored;  // kAbsent: no key
    bool on;
    const char* label;
  };
  // The 2 separates "equals 1" from "is not 0": a test for nonzero would read it as on.
  const Case cases[] = {{kAbsent, true, "ON"}, {1, true, "ON"}, {0, false, "OFF"}, {2, false, "OFF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    MemoryStore store;
    // The value has to be in the store before the Session is built, because Options takes it up at
    // the start.
    if (c.stored != kAbsent) store.SetInt("isHapticsEnabled", c.stored);
    Session game(store);
    EXPECT_EQ(game.panel.options->isHapticsEnabled, c.on);
    EXPECT_EQ(game.panel.hapticsText->text, c.label);
  }
}

// With haptics off the game's vibrations (a purchase, a touch kill) are silent,
// also after a restart; switching them on again brings them back.
TEST(OptionsTest, HapticsOffSilencesEveryVibration) {
  MemoryStore store;
  auto game = std::make_unique<Session>(store);
  Haptics& haptics = game->platform().haptics();
  game->DamageObstacle();
  // Taking the requests also clears the list, and the check for an empty list further down relies
  // on that.
  EXPECT_EQ(haptics.TakeRequests(), std::vector<int>{20});

  game->panel.options->PressedHapticsButton();
  EXPECT_EQ(game->panel.hapticsText->text, "OFF");
  EXPECT_EQ(store.GetInt("isHapticsEnabled", kAbsent), 0);
  EXPECT_FALSE(store.dirty());
  game->AddMoney(1000);
  game->platform().Step(1);
  // Asserted, because a purchase that failed would be silent too and would prove nothing about the
  // switch.
  ASSERT_TRUE(game->Tap(0));
  game->DamageObstacle();
  Options::Vibrate(game->engine(), 50);
  EXPECT_TRUE(haptics.requests().empty());

  game.reset();
  game = std::make_unique<Session>(store);
  // The first reference died with the first Session's platform, so the new platform's haptics need
  // one of their own.
  Haptics& haptics2 = game->platform().haptics();
  EXPECT_EQ(game->panel.hapticsText->text, "OFF");
  game->DamageObstacle();
  EXPECT_TRUE(haptics2.requests().empty());

  game->panel.options->PressedHapticsButton();
  EXPECT_EQ(game->panel.hapticsText->text, "ON");
  EXPECT_EQ(store.GetInt("isHapticsEnabled", kAbsent), 1);
  ASSERT_TRUE(game->Tap(1));
  // The single 20 comes from the purchase: the press that switched haptics on asked for no
  // vibration itself.
  EXPECT_EQ(haptics2.TakeRequests(), std::vector<int>{20});
}

// The sound switch: off, the game's sounds (a touch kill, a purchase) are not
// heard, also after a restart; on again, they are. Any stored value but 1 is off.
TEST(OptionsTest, SoundOffSilencesTheGameAcrossRestarts) {
  MemoryStore store;
  auto game = std::make_unique<Session>(store);
  EXPECT_EQ(game->panel.options->soundText->text, "ON");
  EXPECT_FALSE(store.HasKey("isSoundEnabled"));
  game->panel.options->PressedSoundButton();
  EXPECT_EQ(game->panel.options->soundText->text, "OFF");
  EXPECT_EQ(store.GetInt("isSoundEnabled", kAbsent), 0);
  EXPECT_FALSE(store.dirty());
  Audio& audio = game->platform().audio();
  // Drops whatever was played up to here, so that the empty list below speaks only for the kill
  // and the purchase.
  audio.TakePlayed();
  game->DamageObstacle();
  game->AddMoney(1000);
  game->platform().Step(1);
  ASSERT_TRUE(game->Tap(0));
  EXPECT_TRUE(audio.played().empty());

  game.reset();
  game = std::make_unique<Session>(store);
  EXPECT_EQ(game->panel.options->soundText->text, "OFF");
  // The stored 0 has to reach the platform's audio during start-up, before any button is pressed.
  EXPECT_FALSE(game->platform().audio().enabled());
  game->DamageObstacle();
  EXPECT_TRUE(game->platform().audio().played().empty());
  game->panel.options->PressedSoundButton();
  EXPECT_EQ(store.GetInt("isSoundEnabled", kAbsent), 1);
  game->DamageObstacle();
  EXPECT_EQ(game->platform().audio().TakePlayed(), std::vector<std::string>{"kill"});

  game.reset();
  // Written between two Sessions, so that the next start reads it; 2 is neither of the values the
  // button stores.
  store.SetInt("isSoundEnabled", 2);
  game = std::make_unique<Session>(store);
  EXPECT_FALSE(game->panel.options->isSoundEnabled);
}

TEST(OptionsTest, VibrateWithoutOptionsStillVibrates) {
  HeadlessPlatform p;
  p.engine().RegisterScene("t", [](Scene& s) { s.CreateObject("Empty"); });
  p.engine().LoadScene("t");
  p.Step(1);
  ASSERT_FALSE(Options::instance);
  // With no Options to ask, the duration goes through unchanged.
  Options::Vibrate(p.engine(), 30);
  EXPECT_EQ(p.haptics().requests(), std::vector<int>{30});
}

TEST(OptionsTest, SecondOptionsRemovesItselfAndKeepsTheFirst) {
  MemoryStore store;
  Session game(store);
  // Off, so that the last check can tell the difference: had the second Options cleared the
  // instance on its way out, Vibrate would let the 10 through, as it does when there is no
  // Options.
  game.panel.options->PressedHapticsButton();  // off
  Object* extra = game.engine().scene().CreateObject("ExtraOptions");
  extra->AddComponent<Options>();
  game.platform().Step(1);
  EXPECT_EQ(Options::instance.get(), game.panel.options.get());
  EXPECT_EQ(game.engine().scene().FindObject("ExtraOptions"), nullptr);
  Options::Vibrate(game.engine(), 10);
  EXPECT_TRUE(game.platform().haptics().requests().empty());
}

}  // namespace
}  // namespace eh
