// Orbiting helpers: HelperController circles the black hole about its axis;
// Hurricane circles a target about the world's up axis and can reset its speed.
#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "blackhole/helper_controller.h"
#include "blackhole/hurricane.h"
#include "blackhole/player_controller.h"
#include "platform/engine.h"
#include "state/game_controller.h"

namespace eh {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-2f) << "axis " << i;
}

TEST(HelperOrbit, CirclesTheBlackHoleAboutItsAxis) {
  struct Case {
    Vec3 axis;
    Vec3 end;  // after a quarter turn from (20, 0, 0) around the hole at (10, 0, 0)
  };
  // A positive angle about the vertical turns +z towards +x, so +x goes to -z.
  for (const Case c : {Case{{0, 1, 0}, {10, 0, -10}}, Case{{0, 0, 1}, {10, 10, 0}},
                       Case{{0, 2, 0}, {10, 0, -10}}}) {
    HeadlessPlatform p;
    Ref<HelperController> helper;
    p.engine().RegisterScene("t", [&](Scene& s) {
      Object* holeObj = s.CreateObject("BlackHole");
      holeObj->SetActive(false);  // only its position matters here
      holeObj->transform().localPosition = Vec3(10, 0, 0);
      auto* hole = holeObj->AddComponent<PlayerController>();
      auto* game = s.CreateObject("Game")->AddComponent<GameController>();
      game->playerController = hole;
      Object* h = s.CreateObject("Helper");
      h->transform().localPosition = Vec3(20, 0, 0);
      helper = h->AddComponent<HelperController>();
      helper->helperSpeed = 90.f;
      helper->rotateControl = c.axis;
    });
    p.engine().LoadScene("t");
    p.Step(60);  // one second
    ExpectNear(helper->transform().position(), c.end);
    // The orientation turns with it.
    ExpectNear(helper->transform().rotation() * Vec3(1, 0, 0),
               glm::normalize(c.end - Vec3(10, 0, 0)));
  }
}

TEST(HurricaneSpin, TurnsAboutTheUpAxisThroughItsTargetAndResetsItsSpeed) {
  HeadlessPlatform p;
  Ref<Hurricane> spin;
  p.engine().RegisterScene("t", [&](Scene& s) {
    Object* centre = s.CreateObject("Centre");
    centre->transform().localPosition = Vec3(0, 3, 5);
    Object* o = s.CreateObject("Spinner");
    spin = o->AddComponent<Hurricane>();
    spin->helperSpeed = 180.f;
    spin->targetPosition = &centre->transform();
  });
  p.engine().LoadScene("t");
  EXPECT_FLOAT_EQ(spin->defaultSpeed, 180.f);

  p.Step(30);  // half a second: a quarter turn, height kept
  ExpectNear(spin->transform().position(), Vec3(-5, 0, 5));

  spin->helperSpeed = 0.f;
  p.Step(30);
  ExpectNear(spin->transform().position(), Vec3(-5, 0, 5));
  spin->ResetSpeed();
  EXPECT_FLOAT_EQ(spin->helperSpeed, 180.f);
  p.Step(30);
  ExpectNear(spin->transform().position(), Vec3(0, 0, 10));
}

}  // namespace
}  // namespace eh
