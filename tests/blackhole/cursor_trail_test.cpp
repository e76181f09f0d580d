// The finger trail: glides towards the world point under the first touch, shows
// while a finger is down, hides when it lifts (staying put), and widens with the
// size level.
#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "blackhole/cursor_trail.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "state/game_controller.h"

namespace eh {
namespace {

// The start lies away from the origin on all three axes, so a trail that jumped to zero would fail
// the position checks.
const Vec3 kTrailStart{5.f, -3.f, 2.f};

// MakeOptions is static because it runs in the initialiser list, before any member exists. The
// camera and trail are wired by hand inside the scene callback, and one frame then runs with no
// finger down, so each test begins with a hidden trail at kTrailStart.
struct TrailScene {
  explicit TrailScene(float speed) : p(MakeOptions()) {
    p.engine().RegisterScene("t", [this, speed](Scene& s) {
      game = s.CreateObject("Game")->AddComponent<GameController>();
      Object* camObj = s.CreateObject("Main Camera");
      camObj->SetTag("MainCamera");
      cam = camObj->AddComponent<Camera>();
      Object* trailObj = s.CreateObject("Trail");
      trailObj->transform().localPosition = kTrailStart;
      trailRenderer = trailObj->AddComponent<TrailRenderer>();
      cursor = trailObj->AddComponent<CursorTrail>();
      cursor->trail = trailRenderer.get();
      cursor->Cam = cam.get();
      cursor->speed = speed;
    });
    p.engine().LoadScene("t");
    p.Step(1);
  }
  // One physics step per frame.
  static HeadlessOptions MakeOptions() {
    HeadlessOptions o;
    o.frameDelta = 0.02;
    return o;
  }
  // Gives the expected target by projecting the pixel onto the camera's near plane, the depth at
  // which the trail follows the finger.
  Vec3 WorldUnder(Vec2 pixel) const {
    return cam->ScreenToWorldPoint(Vec3(pixel.x, pixel.y, cam->nearClipPlane));
  }

  HeadlessPlatform p;
  Ref<GameController> game;
  Ref<Camera> cam;
  Ref<TrailRenderer> trailRenderer;
  Ref<CursorTrail> cursor;
};

void ExpectNear(const Vec3& a, const Vec3& b) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-3f) << "axis " << i;
}

TEST(CursorTrail, WidthIsSizeLevelPlusOne) {
  struct Case {
    int sizeLevel;
    float width;
  };
  for (const Case c : {Case{0, 1.f}, Case{4, 5.f}, Case{9, 10.f}}) {
    TrailScene scene(1.f);
    // The level changes after the first frame has run, so the width has to be worked out again on
    // a later frame and not just at start.
    scene.game->powerUpLevel[0] = c.sizeLevel;
    scene.p.Step(1);
    EXPECT_FLOAT_EQ(scene.trailRenderer->widthMultiplier, c.width) << "level " << c.sizeLevel;
  }
}

TEST(CursorTrail, HiddenWithoutAFingerAndShownWhileOneIsDown) {
  TrailScene scene(1.f);
  EXPECT_FALSE(scene.trailRenderer->enabled());
  ExpectNear(scene.cursor->transform().position(), kTrailStart);

  scene.p.touches().Down(0, {800.f, 1500.f});
  scene.p.Step(1);
  EXPECT_TRUE(scene.trailRenderer->enabled());
}

TEST(CursorTrail, ClosesTheShareSpeedTimesStepOfTheGapEachStep) {
  const Vec2 pixel{800.f, 1500.f};
  TrailScene scene(5.f);
  const Vec3 target = scene.WorldUnder(pixel);
  scene.p.touches().Down(0, pixel);
  scene.p.Step(1);
  // k = 5 x 0.02 = 0.1 of the gap in one step.
  ExpectNear(scene.cursor->transform().position(), kTrailStart + (target - kTrailStart) * 0.1f);
  scene.p.Step(1);
  // The second step takes a tenth of the remaining 0.9, so 0.1 + 0.09 = 0.19 of the whole gap is
  // closed.
  ExpectNear(scene.cursor->transform().position(), kTrailStart + (target - kTrailStart) * 0.19f);
}

TEST(CursorTrail, FastTrailLandsOnTheFingerAtOnce) {
  const Vec2 pixel{100.f, 300.f};
  // 1000 x 0.02 = 20; without the limit the trail would fly 19 gaps past the finger.
  TrailScene scene(1000.f);  // speed x step far above 1: held at 1
  scene.p.touches().Down(0, pixel);
  scene.p.Step(1);
  ExpectNear(scene.cursor->transform().position(), scene.WorldUnder(pixel));
}

TEST(CursorTrail, LiftingHidesTheTrailAndLeavesItWhereItWas) {
  const Vec2 pixel{900.f, 200.f};
  TrailScene scene(10.f);
  scene.p.touches().Down(0, pixel);
  // Each step closes 10 x 0.02 = 0.2 of the gap, so five steps cover 1 - 0.8^5, about 0.67. The
  // trail is then well away from its start but still short of the finger.
  scene.p.Step(5);
  ASSERT_TRUE(scene.trailRenderer->enabled());
  scene.p.touches().Up(0);
  // The lifted finger still shows as an ending touch for one frame.
  scene.p.Step(2);
  EXPECT_FALSE(scene.trailRenderer->enabled());
  const Vec3 resting = scene.cursor->transform().position();
  // Proves that the trail had moved, so the comparison below can't pass merely because it never
  // left its start.
  EXPECT_GT(glm::length(resting - kTrailStart), 1.f);
  scene.p.Step(10);
  EXPECT_FALSE(scene.trailRenderer->enabled());
  // The comparison is exact: while hidden, the trail must not creep on towards the last touch.
  EXPECT_EQ(scene.cursor->transform().position(), resting);
}

}  // namespace
}  // namespace eh
