// The bots and their view of the interface, on the real scenes.
#include <gtest/gtest.h>

#include <sstream>

#include "host/game_start.h"
#include "host/headless_host.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "sim/bots.h"
#include "sim/runner.h"

namespace eh::sim {
namespace {

class BotsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    runner_.reset();
    host_.reset();
  }
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadGameData(DefaultAssetsDir(), &data_, &error)) << error;
    HostConfig c;
    c.start = GameStart(data_);
    host_ = std::make_unique<HeadlessHost>(c);
    runner_ = std::make_unique<ScenarioRunner>(*host_, out_, err_);
    host_->Launch();
    host_->Step(60);
  }
  Json Dump() { return BuildDump(*host_, runner_->stats()); }
  int Play(const char* bot, double seconds) {
    out_.str("");
    const int status = runner_->RunBot(bot, seconds);
    summary_ = out_.str();
    return status;
  }

  GameData data_;
  std::unique_ptr<HeadlessHost> host_;
  std::ostringstream out_, err_;
  std::unique_ptr<ScenarioRunner> runner_;
  std::string summary_;
};

// The bots skip points under the interface by their own snapshot of it; it
// must agree with the interface's answer everywhere, with the upgrade panel
// open and closed, or a bot would tap buttons by accident.
TEST_F(BotsTest, BlockingRectsAgreeWithTheInterfaceEverywhere) {
  Engine& e = *host_->engine();
  auto check = [&](const char* when) {
    std::vector<Vec4> rects;
    CollectBlockingRects(e, &rects);
    int covered = 0;
    for (int y = 5; y < host_->screenHeight(); y += 37) {
      for (int x = 5; x < host_->screenWidth(); x += 37) {
        const Vec2 p(static_cast<float>(x), static_cast<float>(y));
        bool inRects = false;
        for (const Vec4& r : rects) inRects = inRects || RectContains(r, p);
        ASSERT_EQ(inRects, e.ui().IsScreenPointOverUI(p)) << when << " at " << x << ", " << y;
        covered += inRects ? 1 : 0;
      }
    }
    EXPECT_GT(covered, 0) << when;
  };
  check("at start");
  Button* close = FindButton(e, "panel.close");
  ASSERT_NE(close, nullptr);
  close->Click();
  host_->Step(60);
  check("panel closed");
  Button* options = FindButton(e, "options.open");
  ASSERT_NE(options, nullptr);
  options->Click();
  host_->Step(60);
  check("options open");
}

TEST_F(BotsTest, TapperKillsWithFreshTouchesAndIdleTouchesNothing) {
  ASSERT_EQ(Play("idle", 20), 0);
  const Json idle = Dump();
  EXPECT_EQ(idle["tutorial"]["phase"], 0);  // no touch kill yet
  EXPECT_NE(summary_.find("idle: 20 s of play in"), std::string::npos) << summary_;
  EXPECT_NE(summary_.find("x real time)"), std::string::npos) << summary_;

  ASSERT_EQ(Play("tapper", 30), 0);
  const Json tapped = Dump();
  EXPECT_GE(tapped["tutorial"]["phase"], 1);
  EXPECT_GT(tapped["money"].get<int64_t>(), idle["money"].get<int64_t>() + 20);
  EXPECT_EQ(tapped["levels"], Json::array({0, 0, 0}));  // the tapper never buys
  EXPECT_FALSE(host_->touches().AnyDown());
}

TEST_F(BotsTest, GreedyBuysTheCheapestUpgradesAndBeatsTheFirstBoss) {
  ASSERT_EQ(Play("greedy", 300), 0);
  const Json d = Dump();
  for (int i = 0; i < 3; ++i) EXPECT_GT(d["levels"][i].get<int>(), 1) << i;
  EXPECT_GE(d["levels"][0].get<int>(), 5);
  EXPECT_GE(d["sim"]["bossesWon"].get<int>(), 1);
  EXPECT_NE(summary_.find("first boss fell at"), std::string::npos) << summary_;
  // The options screen was never opened by accident.
  EXPECT_FALSE(d["buttons"]["options.close"]["interactable"].get<bool>());
}

}  // namespace
}  // namespace eh::sim
