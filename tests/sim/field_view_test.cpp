// Which obstacles and alien ships the dump calls on screen: inside the
// camera's view and outside the interface that takes touches, on the real
// scenes at the default screen and at a phone's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/dump.h"
#include "host/field_view.h"
#include "host/game_start.h"
#include "host/headless_host.h"
#include "obstacles/obstacle.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "scenes/scenes.h"
#include "sim/bots.h"

namespace eh::sim {
namespace {

class FieldViewTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadGameData(DefaultAssetsDir(), &data_, &error)) << error;
    HostConfig c;
    c.start = GameStart(data_);
    c.screenWidth = GetParam().first;
    c.screenHeight = GetParam().second;
    host_ = std::make_unique<HeadlessHost>(c);
    host_->Launch();
    host_->Step(90);  // the first map is placed
  }
  void TearDown() override { host_.reset(); }

  Engine& engine() { return *host_->engine(); }

  // The world point (x, 0, z) under a screen pixel.
  Vec3 WorldAt(float px, float py) {
    const Vec3 w = engine().mainCamera()->ScreenToWorldPoint(Vec3(px, py, 10.f));
    return Vec3(w.x, 0.f, w.z);
  }

  // Puts the first living obstacle at a pixel and says whether the view calls it on screen.
  bool OnScreenAt(float px, float py) {
    Obstacle* o = FirstLiving();
    EXPECT_NE(o, nullptr);
    if (!o) return false;
    o->transform().SetPosition(WorldAt(px, py));
    const FieldView view = FieldView::Of(engine());
    for (const FieldView::Entry& e : view.obstacles()) {
      if (e.obstacle == o) return e.onScreen;
    }
    ADD_FAILURE() << "the obstacle is not in the view";
    return false;
  }

  Obstacle* FirstLiving() {
    for (Obstacle* o : engine().scene().FindAll<Obstacle>()) {
      if (!o->isDead) return o;
    }
    return nullptr;
  }

  GameData data_;
  std::unique_ptr<HeadlessHost> host_;
};

TEST_P(FieldViewTest, InsideTheScreenAndOutsideTheInterface) {
  const float w = static_cast<float>(host_->screenWidth()), h = static_cast<float>(host_->screenHeight());
  ASSERT_TRUE(engine().scene().FindObject("panel")->activeInHierarchy());
  struct Case {
    const char* where;
    float x, y;  // fractions of the screen
    bool panelOpen, onScreen;
  };
  const Case cases[] = {
      {"the centre", 0.5f, 0.5f, true, true},
      {"just inside the left edge", 0.01f, 0.5f, true, true},
      {"past the left edge", -0.05f, 0.5f, true, false},
      {"past the right edge", 1.05f, 0.5f, true, false},
      {"under the top bar", 0.5f, 0.98f, true, false},
      {"under the open panel", 0.5f, 0.1f, true, false},
      {"where the closed panel was", 0.5f, 0.2f, false, true},
      {"under the closed panel's bar", 0.5f, 0.02f, false, false},
  };
  bool open = true;
  for (const Case& c : cases) {
    if (c.panelOpen != open) {
      FindButton(engine(), open ? "panel.close" : "panel.open")->Click();
      host_->Step(90);
      open = c.panelOpen;
    }
    EXPECT_EQ(OnScreenAt(c.x * w, c.y * h), c.onScreen) << c.where;
  }
  // A full-screen layer hides the whole field.
  FindButton(engine(), "options.open")->Click();
  host_->Step(60);
  EXPECT_FALSE(OnScreenAt(0.5f * w, 0.5f * h)) << "under the options layer";
}

TEST_P(FieldViewTest, TheDumpCarriesTheFlagsAndAnEmptyFieldIsNotBusy) {
  const float w = static_cast<float>(host_->screenWidth()), h = static_cast<float>(host_->screenHeight());
  // Every living obstacle under the open panel but one, which is in the middle.
  bool first = true;
  for (Obstacle* o : engine().scene().FindAll<Obstacle>()) {
    o->transform().SetPosition(WorldAt(0.5f * w, (first ? 0.5f : 0.1f) * h));
    first = false;
  }
  RunStats stats;
  const DumpJson d = BuildDump(*host_, stats);
  ASSERT_FALSE(d["obstacles"].empty());
  EXPECT_TRUE(d["obstacles"][0]["onScreen"].get<bool>());
  for (size_t i = 1; i < d["obstacles"].size(); ++i) EXPECT_FALSE(d["obstacles"][i]["onScreen"].get<bool>()) << i;
  EXPECT_TRUE(FieldView::Of(engine()).AnyLivingOnScreen());
  // A dead obstacle on screen does not make the field busy.
  Obstacle* o = engine().scene().FindAll<Obstacle>().front();
  o->isDead = true;
  const FieldView view = FieldView::Of(engine());
  EXPECT_TRUE(view.obstacles().front().onScreen);
  EXPECT_FALSE(view.AnyLivingOnScreen());
}

INSTANTIATE_TEST_SUITE_P(Screens, FieldViewTest, ::testing::Values(std::pair{1080, 1920}, std::pair{390, 844}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace eh::sim
