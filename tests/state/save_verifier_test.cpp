/*
 * Runs the start-up check of the store in a scene of its own and looks at what is left once the
 * main scene has been requested. A stored AppVersion decides the outcome: with one, progress stays
 * and the version is updated; without one, the progress is wiped. In each case the running version
 * is stored. Tests fill the store before calling Run, since the check happens during it.
 */
#include "state/save_verifier.h"

#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "platform/prefs.h"

namespace eh {
namespace {

// The first scene with only the verifier; "Main" records that it was loaded.
struct FirstScene {
  // Must be declared before the platform, whose initializer takes this store's address through
  // Options(). It is then also destroyed after the platform.
  MemoryStore store;
  HeadlessPlatform p{Options()};
  bool mainLoaded = false;
  HeadlessOptions Options() {
    HeadlessOptions o;
    o.store = &store;
    return o;
  }
  void Run(const std::string& version) {
    // Set before the scene loads, because the verifier stores and logs this version.
    p.device().appVersion = version;
    p.engine().RegisterScene("First", [](Scene& s) { s.CreateObject("Verifier")->AddComponent<SaveVerifier>(); });
    p.engine().RegisterScene("Main", [this](Scene&) { mainLoaded = true; });
    p.engine().LoadScene("First");
    // One frame is enough for the verifier to finish and for "Main" to replace the first scene.
    p.Step(1);
  }
};

TEST(SaveVerifierTest, EmptyStoreHoldsOnlyTheVersion) {
  FirstScene t;
  t.Run("2.3");
  const auto entries = t.store.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, "AppVersion");
  EXPECT_EQ(entries[0].stringValue, "2.3");
  EXPECT_FALSE(t.store.dirty());
  EXPECT_TRUE(t.p.log().Contains("2.3"));
  EXPECT_TRUE(t.mainLoaded);
  EXPECT_EQ(t.p.engine().scene().name(), "Main");
}

TEST(SaveVerifierTest, StoreWithAVersionKeepsItsProgress) {
  FirstScene t;
  t.store.SetString("AppVersion", "1.0");
  t.store.SetInt("powerUpLevel_0", 4);
  t.store.SetString("playerCoins", "1500");
  t.Run("2.0");
  EXPECT_EQ(t.store.GetString("AppVersion", ""), "2.0");
  EXPECT_EQ(t.store.GetInt("powerUpLevel_0", 0), 4);
  EXPECT_EQ(t.store.GetString("playerCoins", ""), "1500");
  EXPECT_TRUE(t.mainLoaded);
}

TEST(SaveVerifierTest, ProgressWithoutAVersionIsWiped) {
  FirstScene t;
  t.store.SetInt("powerUpLevel_0", 4);
  t.store.SetInt("prestigeLevel", 3);
  t.store.SetString("playerCoins", "1500");
  t.Run("2.0");
  EXPECT_FALSE(t.store.HasKey("powerUpLevel_0"));
  // This wipe goes further than the Big Bang's, which keeps prestigeLevel.
  EXPECT_FALSE(t.store.HasKey("prestigeLevel"));
  EXPECT_FALSE(t.store.HasKey("playerCoins"));
  EXPECT_EQ(t.store.GetString("AppVersion", ""), "2.0");
}

}  // namespace
}  // namespace eh
