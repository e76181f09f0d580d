#include "ui/reward_text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "ui/points_earned_text.h"

namespace eh {
namespace {

// A camera looking down on the field as the game's does (150 world units half
// height: 6.4 pixels a unit on the 1080 x 1920 screen), a 230-unit bar on the
// top edge, a 640-unit one on the bottom edge, and rewards made on demand.
struct LayoutScene {
  HeadlessPlatform p;
  Ref<Camera> camera;
  Ref<RewardTextLayout> layout;
  Scene* scene = nullptr;

  explicit LayoutScene(HeadlessOptions options = {}) : p(options) {
    p.engine().RegisterScene("t", [this](Scene& s) {
      scene = &s;
      Object* camObj = s.CreateObject("MainCamera");
      camObj->SetTag("MainCamera");
      camObj->transform().localPosition = Vec3(0.f, 1500.f, 0.f);
      camObj->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
      camera = camObj->AddComponent<Camera>();
      camera->orthographicSize = 150.f;
      Object* hud = s.CreateObject("HUD");
      hud->AddComponent<UIRect>();
      hud->AddComponent<Canvas>();
      layout = hud->AddComponent<RewardTextLayout>();
      layout->topBar = Bar(hud, "top", 1.f, 230.f);
      layout->bottomBars = {Bar(hud, "bottom", 0.f, 640.f)};
    });
    p.engine().LoadScene("t");
    p.Step(1);
  }

  UIRect* Bar(Object* hud, const char* name, float edge, float height) {
    auto* r = scene->CreateObject(name, &hud->transform())->AddComponent<UIRect>();
    r->anchorMin = Vec2(0.f, edge);
    r->anchorMax = Vec2(1.f, edge);
    r->pivot = Vec2(0.5f, edge);
    r->sizeDelta = Vec2(0.f, height);
    return r;
  }

  // A reward for `points` over the world point (x, 0, z), shown now.
  PointsEarnedText* Show(float x, float z, int64_t points) {
    PointsEarnedText* reward = Make(x, z);
    reward->ShowText(points);
    return reward;
  }

  // A reward over the world point (x, 0, z), not shown yet.
  PointsEarnedText* Make(float x, float z) {
    Object* owner = scene->CreateObject("Planet");
    owner->transform().localPosition = Vec3(x, 0.f, z);
    Object* o = scene->CreateObject("points", &owner->transform());
    auto* text = o->AddComponent<Text>();
    text->fontSize = 14.f;
    auto* reward = o->AddComponent<PointsEarnedText>();
    reward->text = text;
    reward->scaleByStage = {1.f};
    return reward;
  }

  Vec4 Box(const PointsEarnedText* r) {
    Vec4 box(0.f);
    EXPECT_TRUE(RewardTextLayout::ScreenBox(*r, *camera, &box));
    return box;
  }
};

bool Inside(const Vec4& box, const Vec4& field) {
  return box.x >= field.x - 0.01f && box.y >= field.y - 0.01f && box.x + box.z <= field.x + field.z + 0.01f &&
         box.y + box.w <= field.y + field.w + 0.01f;
}

bool Overlap(const Vec4& a, const Vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

TEST(RewardTextLayoutTest, RewardsStayInTheFieldAtEveryEdge) {
  struct Case {
    const char* where;
    float x, z;
  };
  // Field pixels 16..1064 wide, 656..1674 high; the world reaches x = +-84, z = +-150.
  const Case cases[] = {{"left edge", -84.f, 0.f},     {"right edge", 84.f, 0.f}, {"under the top bar", 0.f, 140.f},
                        {"under the panel", 0.f, -120.f}, {"off the screen", -200.f, 300.f}};
  for (const Case& c : cases) {
    LayoutScene t;
    PointsEarnedText* r = t.Show(c.x, c.z, 1);
    const Vec4 field = t.layout->Field(1080, 1920);
    EXPECT_TRUE(Inside(t.Box(r), field)) << c.where;
    // The rules' place is kept for the dump; the value shown is the rules' too.
    EXPECT_EQ(r->restPosition, Vec3(c.x, 1000.f, c.z)) << c.where;
    EXPECT_EQ(r->text->text, "+1$") << c.where;
  }
}

void ExpectApart(LayoutScene& t, const std::vector<PointsEarnedText*>& rewards, const Vec4& field,
                 const std::string& where) {
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (rewards[i]->text->color.a <= 0.f) continue;
    const Vec4 a = t.Box(rewards[i]);
    EXPECT_TRUE(Inside(a, field)) << where << " reward " << i;
    for (size_t j = i + 1; j < rewards.size(); ++j) {
      if (rewards[j]->text->color.a > 0.f) EXPECT_FALSE(Overlap(a, t.Box(rewards[j]))) << where << " " << i << "/" << j;
    }
  }
}

TEST(RewardTextLayoutTest, ARewardHeldInTheFieldFollowsTheCameraAndItsRestPlace) {
  // Off the screen's left edge, so that it is held inside the field: where
  // that is in the world depends on the camera and on the reward's own place.
  struct Change {
    const char* what;
    float zoom, pan, move;  // orthographic size, camera x, rest x offset
  };
  const Change changes[] = {{"zoom in", 75.f, 0.f, 0.f},
                            {"zoom out", 190.f, 0.f, 0.f},
                            {"pan", 150.f, 60.f, 0.f},
                            {"rest place moved", 150.f, 0.f, -60.f}};
  for (const Change& c : changes) {
    LayoutScene t;
    PointsEarnedText* r = t.Show(-120.f, 0.f, 5);
    t.p.Step(3);
    const Vec4 field = t.layout->Field(1080, 1920);
    ASSERT_NEAR(t.Box(r).x, field.x, 0.01f) << c.what;
    t.camera->orthographicSize = c.zoom;
    t.camera->transform().localPosition.x += c.pan;
    r->restPosition.x += c.move;
    t.p.Step(1);
    EXPECT_TRUE(Inside(t.Box(r), field)) << c.what;
  }
}

TEST(RewardTextLayoutTest, ABurstInOnePlaceStacksIntoAColumn) {
  struct Place {
    const char* where;
    float x, z;
  };
  // At the black hole, and where the field's edge holds the rewards back: under
  // the panel, at the left edge, off the screen.
  const Place places[] = {{"centre", 0.f, 0.f}, {"under the panel", 30.f, -140.f}, {"left edge", -84.f, 10.f},
                          {"off the screen", 200.f, -300.f}};
  for (const char* size : {"1080x1920", "390x844"}) {
    for (const Place& place : places) {
      const std::string where = std::string(size) + " " + place.where;
      HeadlessOptions o;
      o.screenWidth = std::string(size) == "390x844" ? 390 : 1080;
      o.screenHeight = o.screenWidth == 390 ? 844 : 1920;
      LayoutScene t(o);
      std::vector<PointsEarnedText*> burst;
      std::vector<Vec4> first;
      for (int i = 0; i < 6; ++i) {
        burst.push_back(t.Show(place.x, place.z, 10 + i));
        first.push_back(t.Box(burst.back()));
        t.p.Step(6);
      }
      const Vec4 field = t.layout->Field(o.screenWidth, o.screenHeight);
      ExpectApart(t, burst, field, where);
      // One column while it fits, each newer reward above the older, and none
      // moved sideways nor jumped while the others came.
      for (size_t i = 0; i < burst.size(); ++i) {
        const Vec4 now = t.Box(burst[i]);
        EXPECT_NEAR(now.x, t.Box(burst[0]).x, 0.01f) << where;
        if (i > 0) EXPECT_GT(now.y, t.Box(burst[i - 1]).y) << where;
        EXPECT_NEAR(now.y, first[i].y, 60.f * o.screenWidth / 1080.f) << where << " reward " << i;
      }
    }
  }
}

TEST(RewardTextLayoutTest, RewardsFindingNoRoomAreHiddenNotHeaped) {
  HeadlessOptions o;
  o.screenWidth = 390;
  o.screenHeight = 844;
  LayoutScene t(o);
  std::vector<PointsEarnedText*> rewards;
  for (int i = 0; i < 150; ++i) rewards.push_back(t.Show(static_cast<float>(i % 7) * 10.f - 30.f, 0.f, 1000000 + i));
  t.p.Step(1);
  ExpectApart(t, rewards, t.layout->Field(390, 844), "full field");
  const auto hidden = std::count_if(rewards.begin(), rewards.end(), [](auto* r) { return r->text->color.a <= 0.f; });
  EXPECT_GT(hidden, 0);
  EXPECT_LT(hidden, 150);
}

// Rewards hidden for want of room take room that frees within a second; after
// that they stay hidden, and the room goes to a reward shown later.
TEST(RewardTextLayoutTest, HiddenRewardsWaitASecondForRoom) {
  HeadlessOptions o;
  o.screenWidth = 390;
  o.screenHeight = 844;
  LayoutScene t(o);
  const auto shown = [](PointsEarnedText* r) { return r->text->color.a > 0.f; };
  const auto burst = [&](int n) {
    std::vector<Ref<PointsEarnedText>> rewards;
    for (int i = 0; i < n; ++i) rewards.push_back(t.Show(static_cast<float>(i % 7) * 10.f - 30.f, 0.f, 1000000 + i));
    return rewards;
  };
  // Frees the room of every shown reward of `rewards`; how many there were.
  const auto freeShown = [&](const std::vector<Ref<PointsEarnedText>>& rewards) {
    int n = 0;
    for (const auto& r : rewards) {
      if (r && shown(r.get())) {
        t.scene->Destroy(&r->object());
        ++n;
      }
    }
    return n;
  };
  const auto countShown = [&](const std::vector<Ref<PointsEarnedText>>& rewards) {
    return std::count_if(rewards.begin(), rewards.end(), [&](const auto& r) { return r && shown(r.get()); });
  };

  std::vector<Ref<PointsEarnedText>> first = burst(150);
  t.p.Step(1);
  const auto before = countShown(first);
  ASSERT_GT(before, 0);
  ASSERT_LT(before, 150);
  t.p.StepSeconds(0.5);
  EXPECT_EQ(freeShown(first), before);
  t.p.Step(2);
  EXPECT_GT(countShown(first), 0) << "rewards waiting under a second take the freed room";

  t.p.StepSeconds(1.0);
  EXPECT_GT(freeShown(first), 0);
  t.p.Step(2);
  EXPECT_EQ(countShown(first), 0) << "rewards that waited over a second stay hidden";
  std::vector<Ref<PointsEarnedText>> second = burst(3);
  t.p.Step(1);
  EXPECT_EQ(countShown(second), 3);
  ExpectApart(t, {second[0].get(), second[1].get(), second[2].get()}, t.layout->Field(390, 844), "fresh rewards");
}

TEST(RewardTextLayoutTest, ARewardWhoseTextGrowsIsLaidOutAtItsNewSize) {
  // Two rewards stacked in one place; then the lower one's text grows taller
  // (a larger font, or a second line): the upper one moves off it.
  struct Change {
    const char* what;
    float fontSize;
    const char* text;
  };
  const Change changes[] = {{"larger font", 40.f, nullptr}, {"second line", 14.f, "+1$\n+1$\n+1$"}};
  for (const Change& c : changes) {
    LayoutScene t;
    PointsEarnedText* lower = t.Show(0.f, 0.f, 1);
    t.p.Step(1);
    PointsEarnedText* upper = t.Show(0.f, 0.f, 2);
    t.p.Step(1);
    ASSERT_FALSE(Overlap(t.Box(lower), t.Box(upper))) << c.what;
    lower->text->fontSize = c.fontSize;
    if (c.text) lower->text->text = c.text;
    ASSERT_TRUE(Overlap(t.Box(lower), t.Box(upper))) << c.what << ": the change must reach the upper reward";
    t.p.Step(1);
    ExpectApart(t, {lower, upper}, t.layout->Field(1080, 1920), c.what);
    EXPECT_GT(upper->text->color.a, 0.f) << c.what;
  }
}

TEST(RewardTextLayoutTest, RewardsShownInOneFrameStackInSceneOrder) {
  // Shown in the reverse of their scene order, in one frame: the one first in
  // the scene keeps its place and the later ones go above it in turn.
  LayoutScene t;
  std::vector<PointsEarnedText*> rewards;
  for (int i = 0; i < 3; ++i) rewards.push_back(t.Make(0.f, 0.f));
  for (int i = 2; i >= 0; --i) rewards[static_cast<size_t>(i)]->ShowText(100 + i);
  t.p.Step(1);
  for (size_t i = 1; i < rewards.size(); ++i) {
    EXPECT_NEAR(t.Box(rewards[i]).x, t.Box(rewards[0]).x, 0.01f);
    EXPECT_GT(t.Box(rewards[i]).y, t.Box(rewards[i - 1]).y) << i;
  }
}

TEST(RewardTextLayoutTest, RewardsKeepOffAShownWorldText) {
  LayoutScene t;
  // A warning lying flat in the world over the point (20, 0, 40), as the alien ship's "!" does.
  Object* o = t.scene->CreateObject("Alert");
  o->transform().localPosition = Vec3(20.f, 1000.f, 40.f);
  o->transform().localRotation = AngleAxis(90.f, Vec3(1.f, 0.f, 0.f));
  o->AddComponent<Canvas>();
  auto* alert = o->AddComponent<Text>();
  alert->text = "!";
  alert->fontSize = 40.f;
  t.layout->AddWorldText(alert);
  Vec4 alertBox;
  ASSERT_TRUE(RewardTextLayout::WorldTextBox(*alert, *t.camera, &alertBox));
  PointsEarnedText* near = t.Show(20.f, 40.f, 3);
  EXPECT_FALSE(Overlap(t.Box(near), alertBox));
  // Hidden, it takes no room: a reward shown there stays at its place.
  alert->color.a = 0.f;
  EXPECT_FALSE(RewardTextLayout::WorldTextBox(*alert, *t.camera, &alertBox));
  PointsEarnedText* later = t.Show(-40.f, -20.f, 3);
  Object* bare = t.scene->CreateObject("Bare");
  bare->transform().localPosition = Vec3(-40.f, 1000.f, -20.f);
  const Vec2 at = Vec2(t.camera->WorldToScreenPoint(bare->transform().position()));
  const Vec4 box = t.Box(later);
  EXPECT_NEAR(box.x + box.z / 2.f, at.x, 0.5f);
  // Past the field's edges it is drawn held inside the field, and back at its
  // own place when that is inside again.
  alert->color.a = 1.f;
  const Vec4 field = t.layout->Field(1080, 1920);
  for (const Vec3 place : {Vec3(-130.f, 0.f, 40.f), Vec3(20.f, 0.f, 200.f), Vec3(20.f, 0.f, 40.f)}) {
    t.layout->worldTexts[0].local = place + Vec3(0.f, 1000.f, 0.f);
    t.p.Step(1);
    ASSERT_TRUE(RewardTextLayout::WorldTextBox(*alert, *t.camera, &alertBox));
    EXPECT_TRUE(Inside(alertBox, field)) << place.x << "," << place.z;
  }
  EXPECT_EQ(alert->transform().position(), Vec3(20.f, 1000.f, 40.f));
}

TEST(RewardTextLayoutTest, ARewardRisesAndFadesOverItsFiveSeconds) {
  LayoutScene t;
  Ref<PointsEarnedText> r = t.Show(10.f, 20.f, 5);
  const Vec4 start = t.Box(r.get());
  EXPECT_FLOAT_EQ(r->text->color.a, 1.f);
  t.p.StepSeconds(2.5);
  const Vec4 middle = t.Box(r.get());
  EXPECT_NEAR(middle.y - start.y, 30.f, 1.5f);  // half of the 60 units' rise
  EXPECT_FLOAT_EQ(middle.x, start.x);
  EXPECT_LT(r->text->color.a, 0.8f);
  EXPECT_GT(r->text->color.a, 0.7f);
  t.p.StepSeconds(2.4);
  ASSERT_TRUE(r != nullptr);
  EXPECT_LT(r->text->color.a, 0.05f);
  t.p.StepSeconds(0.2);
  EXPECT_TRUE(r == nullptr);
}

}  // namespace
}  // namespace eh
