/*
 * Checks how a camera rig glides along z between its normal place and its boss framing. The
 * isInBossFight flag picks the target, and each frame closes the frame time's share of the
 * remaining gap, up to the whole gap. The fixture also creates a second rig, since only one may
 * remain in a scene.
 */
#include "blackhole/game_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/headless.h"

namespace eh {
namespace {

struct Rig {
  HeadlessPlatform p;
  Ref<GameCamera> camera;
  // Compares equal to null once the second rig's object is gone, which is how the tests see its
  // removal.
  Ref<Object> extra;
  explicit Rig(HeadlessOptions o = {}) : p(o) {
    p.engine().RegisterScene("t", [this](Scene& s) {
      Object* rig = s.CreateObject("Rig");
      rig->transform().localPosition = Vec3(0.f, 1500.f, 0.f);
      camera = rig->AddComponent<GameCamera>();
      Object* second = s.CreateObject("SecondRig");
      second->AddComponent<GameCamera>();
      extra = second;
    });
    p.engine().LoadScene("t");
    p.Step(1);
  }
  Vec3 pos() const { return camera->transform().position(); }
};

TEST(GameCameraTest, GlidesToBossFramingAndBack) {
  Rig r;
  EXPECT_TRUE(r.extra == nullptr);  // a second rig removes itself
  r.camera->isInBossFight = true;
  r.p.Step(1);
  // The first frame closes 1/60 of 150, which is 2.5.
  EXPECT_NEAR(r.pos().z, 150.f / 60.f, 1e-3f);
  r.p.Step(59);
  // The gap shrinks to about 1/e per second.
  const float gap = 150.f - r.pos().z;
  // 60 frames leave (59/60)^60 = 0.3648 of the gap. 1/e is 0.3679, too far off for this tolerance,
  // so the per-frame product is used.
  EXPECT_NEAR(gap / 150.f, std::pow(1.f - 1.f / 60.f, 60.f), 1e-3f);
  EXPECT_FLOAT_EQ(r.pos().y, 1500.f);
  EXPECT_FLOAT_EQ(r.pos().x, 0.f);
  r.p.StepSeconds(20.0);
  EXPECT_NEAR(r.pos().z, 150.f, 1e-3f);

  r.camera->ChangeToNormalMode();
  r.p.StepSeconds(20.0);
  EXPECT_NEAR(r.pos().z, 0.f, 1e-3f);
  r.camera->ChangeToBossFightMode();
  EXPECT_TRUE(r.camera->isInBossFight);
}

TEST(GameCameraTest, LongFrameMovesStraightOntoTheTarget) {
  HeadlessOptions o;
  o.frameDelta = 2.0;
  Rig r(o);
  // The limit has to exceed the 2 s frame, or the step could be cut short before it reaches the
  // camera.
  r.p.engine().time().maximumDeltaTime = 5.f;
  r.camera->transform().SetPosition(Vec3(30.f, 200.f, -40.f));
  r.camera->zBossFightPosition = 90.f;
  r.camera->isInBossFight = true;
  r.p.Step(1);
  // A share of 2 is held at 1, so the rig lands without overshooting. x and y also return to the
  // values the rig started with, although it was moved to 30 and 200.
  EXPECT_EQ(r.pos(), Vec3(0.f, 1500.f, 90.f));
}

}  // namespace
}  // namespace eh
