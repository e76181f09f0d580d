#include "platform/camera.h"

#include <gtest/gtest.h>

#include "platform/engine.h"

namespace eh {
namespace {

constexpr float kEps = 1e-3f;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("t", [](Scene&) {});
    engine.LoadScene("t");
    engine.input().SetScreenSize(540, 960);
    Object* o = engine.scene().CreateObject("Main Camera");
    o->transform().localPosition = Vec3(0.f, 1500.f, 0.f);
    o->transform().localRotation = AngleAxis(90.f, Vec3(1, 0, 0));
    cam = o->AddComponent<Camera>();
    cam->orthographicSize = 100.f;
  }

  // Normalised device coordinates of a world point through the matrices.
  Vec3 Ndc(const Vec3& world) const {
    const Vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * Vec4(world, 1.f);
    return Vec3(clip) / clip.w;
  }
  Vec2 PixelFromNdc(const Vec3& ndc) const { return (Vec2(ndc) + 1.f) * 0.5f * Vec2(540.f, 960.f); }

  Engine engine{Services{}};
  Camera* cam = nullptr;
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
  EXPECT_FLOAT_EQ(cam->aspect(), 540.f / 960.f);
  engine.input().SetScreenSize(1000, 500);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
}

TEST_F(CameraTest, TopDownPictureIsNotMirrored) {
  // halfH = 100, halfW = 56.25 on a 540 x 960 screen.
  const Vec3 centre = cam->WorldToScreenPoint(Vec3(0.f));
  const Vec3 east = cam->WorldToScreenPoint(Vec3(50.f, 0.f, 0.f));
  const Vec3 north = cam->WorldToScreenPoint(Vec3(0.f, 0.f, 50.f));
  ExpectNear(centre, Vec3(270.f, 480.f, 1500.f));
  ExpectNear(east, Vec3(270.f + 50.f / 56.25f * 270.f, 480.f, 1500.f));
  ExpectNear(north, Vec3(270.f, 720.f, 1500.f));

  // The GL matrices agree with the screen mapping: +x right, +z up.
  EXPECT_GT(Ndc(Vec3(50.f, 0.f, 0.f)).x, 0.f);
  EXPECT_NEAR(Ndc(Vec3(50.f, 0.f, 0.f)).y, 0.f, kEps);
  EXPECT_GT(Ndc(Vec3(0.f, 0.f, 50.f)).y, 0.f);
  EXPECT_NEAR(Ndc(Vec3(0.f, 0.f, 50.f)).x, 0.f, kEps);
  for (const Vec3 p : {Vec3(50.f, 0.f, 0.f), Vec3(-30.f, 10.f, 80.f), Vec3(20.f, -200.f, -90.f)}) {
    const Vec2 viaMatrices = PixelFromNdc(Ndc(p));
    const Vec3 direct = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(viaMatrices.x, direct.x, 0.05f);
    EXPECT_NEAR(viaMatrices.y, direct.y, 0.05f);
  }
  // Depth runs from the near plane (-1) to the far plane (+1).
  EXPECT_NEAR(Ndc(Vec3(0.f, 1500.f - 0.3f, 0.f)).z, -1.f, kEps);
  EXPECT_NEAR(Ndc(Vec3(0.f, 1500.f - 5000.f, 0.f)).z, 1.f, kEps);
}

TEST_F(CameraTest, OrthographicRayAndWorldPoint) {
  const Vec2 pixel(510.f, 720.f);  // over world (50, *, 50)
  const Ray ray = cam->ScreenPointToRay(pixel);
  ExpectNear(ray.origin, Vec3(50.f, 1500.f - 0.3f, 50.f));
  ExpectNear(ray.direction, Vec3(0.f, -1.f, 0.f));

  ExpectNear(cam->ScreenToWorldPoint(Vec3(pixel, 1500.f)), Vec3(50.f, 0.f, 50.f));
  ExpectNear(cam->ScreenToWorldPoint(Vec3(0.f, 0.f, 0.3f)), Vec3(-56.25f, 1499.7f, -100.f));
  // Zooming out widens what a pixel covers.
  cam->orthographicSize = 200.f;
  ExpectNear(cam->ScreenToWorldPoint(Vec3(pixel, 1500.f)), Vec3(100.f, 0.f, 100.f));
}

TEST_F(CameraTest, AnyScreenShowsAtLeastTheNineBySixteenView) {
  // At 9:16 the view is 2 x 56.25 by 2 x 100 world units; a narrower screen
  // grows it taller to keep that width, a wider one shows more at the sides.
  struct Case {
    int w, h;
    Vec2 half;
  };
  const Case cases[] = {
      {540, 960, {56.25f, 100.f}},
      {390, 844, {56.25f, 56.25f * 844.f / 390.f}},
      {360, 800, {56.25f, 56.25f * 800.f / 360.f}},
      {768, 1024, {75.f, 100.f}},
      {844, 390, {100.f * 844.f / 390.f, 100.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    engine.input().SetScreenSize(c.w, c.h);
    const Vec2 half = cam->ViewHalfExtents();
    EXPECT_NEAR(half.x, c.half.x, kEps);
    EXPECT_NEAR(half.y, c.half.y, kEps);
    EXPECT_GE(half.x, 56.25f - kEps);
    EXPECT_GE(half.y, 100.f - kEps);
    // Touches and drawing share the view: the screen's corner is the view's
    // corner, both through the screen mapping and through the matrices.
    const Vec2 corner(static_cast<float>(c.w), static_cast<float>(c.h));
    ExpectNear(cam->ScreenToWorldPoint(Vec3(corner, 1500.f)), Vec3(half.x, 0.f, half.y));
    const Vec3 ndc = Ndc(Vec3(half.x, 0.f, half.y));
    EXPECT_NEAR(ndc.x, 1.f, kEps);
    EXPECT_NEAR(ndc.y, 1.f, kEps);
    ExpectNear(cam->WorldToScreenPoint(cam->ScreenPointToRay(Vec2(10.f, 20.f)).origin), Vec3(10.f, 20.f, 0.3f),
               0.01f);
  }
  // The orthographic size itself is untouched.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 100.f);
}

TEST_F(CameraTest, PerspectiveRoundTripsAndMatchesMatrices) {
  cam->orthographic = false;
  cam->fieldOfView = 60.f;
  // A tilted, turned camera so that every axis matters.
  cam->transform().localPosition = Vec3(10.f, 40.f, -30.f);
  cam->transform().localRotation = AngleAxis(30.f, Vec3(0, 1, 0)) * AngleAxis(50.f, Vec3(1, 0, 0));

  const Ray centre = cam->ScreenPointToRay(Vec2(270.f, 480.f));
  ExpectNear(centre.direction, cam->transform().forward());

  // A 9:16 screen and a taller one, whose view grows to keep the width.
  for (const int h : {960, 1300})
  for (const Vec3 pd : {Vec3(270.f, 480.f, 10.f), Vec3(0.f, 0.f, 25.f), Vec3(500.f, 900.f, 3.f),
                        Vec3(100.f, 700.f, 80.f)}) {
    SCOPED_TRACE(testing::Message() << h << ": " << pd.x << "," << pd.y << "," << pd.z);
    engine.input().SetScreenSize(540, h);
    const Vec3 world = cam->ScreenToWorldPoint(pd);
    ExpectNear(cam->WorldToScreenPoint(world), pd, 0.01f);
    // The ray through the pixel passes through that point.
    const Ray ray = cam->ScreenPointToRay(Vec2(pd));
    EXPECT_NEAR(glm::length(glm::cross(world - ray.origin, ray.direction)), 0.f, 0.01f);
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    // Ray origins lie on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - cam->transform().position(), cam->transform().forward()), 0.3f, 1e-4f);
    const Vec2 viaMatrices = (Vec2(Ndc(world)) + 1.f) * 0.5f * Vec2(540.f, static_cast<float>(h));
    EXPECT_NEAR(viaMatrices.x, pd.x, 0.05f);
    EXPECT_NEAR(viaMatrices.y, pd.y, 0.05f);
  }
}

}  // namespace
}  // namespace eh
