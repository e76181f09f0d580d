// Material switchers, billboards, timed self-destruction and the physics test aid.
#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "obstacles/billboard_object.h"
#include "obstacles/material_optimizer.h"
#include "obstacles/physics_tester.h"
#include "obstacles/self_destruct.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "ui/options.h"

namespace eh {
namespace {

TEST(MaterialOptimizerTest, FollowsTheQualityOption) {
  HeadlessPlatform p;
  Material* high = p.engine().materials().Create("high");
  Material* low = p.engine().materials().Create("low");
  std::vector<MeshRenderer*> renderers;
  Options* options = nullptr;
  p.engine().RegisterScene("t", [&](Scene& s) {
    options = s.CreateObject("Options")->AddComponent<Options>();
    for (int i = 0; i < 3; ++i) {
      Object* o = s.CreateObject("planet");
      auto* r = o->AddComponent<MeshRenderer>();
      auto* m = o->AddComponent<MaterialOptimizer>();
      m->highConfigMaterial = high;
      m->lowConfigMaterial = low;
      m->meshRenderer = r;
      renderers.push_back(r);
    }
  });
  // The level is stored before the scene loads, so that Options comes up at 0 and the switchers
  // start on the low material. The two presses below count on that start.
  p.store().SetInt("qualityLevel", 0);
  p.engine().LoadScene("t");
  ASSERT_EQ(options->qualityLevel, 0);
  for (MeshRenderer* r : renderers) EXPECT_EQ(r->material, low);

  options->PressedQualityButton();  // to high: every switcher at once
  for (MeshRenderer* r : renderers) EXPECT_EQ(r->material, high);
  options->PressedQualityButton();
  for (MeshRenderer* r : renderers) EXPECT_EQ(r->material, low);
}

TEST(SelfDestructTest, LastsItsTime) {
  HeadlessPlatform p;
  // A Ref compares equal to null once its object is destroyed, which a raw pointer would not do;
  // the checks below rest on that.
  Ref<Object> timed, forever;
  p.engine().RegisterScene("t", [&](Scene& s) {
    timed = s.CreateObject("timed");
    timed->AddComponent<SelfDestruct>();
    forever = s.CreateObject("forever");
    // Zero turns the countdown off: this object is still there after 64.1 s in all, while the
    // other keeps the default time and goes between 3.9 s and 4.1 s.
    forever->AddComponent<SelfDestruct>()->selfdestruct_in = 0.f;
  });
  p.engine().LoadScene("t");
  p.StepSeconds(3.9);
  EXPECT_NE(timed, nullptr);
  p.StepSeconds(0.2);
  EXPECT_EQ(timed, nullptr);
  p.StepSeconds(60.0);
  EXPECT_NE(forever, nullptr);
}

TEST(BillboardObjectTest, FacesUpWherever) {
  HeadlessPlatform p;
  std::vector<Object*> objects;
  p.engine().RegisterScene("t", [&](Scene& s) {
    for (Vec3 at : {Vec3(0.f), Vec3(300.f, -20.f, -75.f), Vec3(-5.f, 1000.f, 2.f)}) {
      Object* o = s.CreateObject("b");
      o->transform().localPosition = at;
      // Starting tilted means that the check passes only if the component sets the rotation
      // itself.
      o->transform().localRotation = AngleAxis(37.f, Vec3(1.f, 2.f, 0.f));
      o->AddComponent<BillboardObject>();
      objects.push_back(o);
    }
  });
  p.engine().LoadScene("t");
  p.Step(1);
  for (Object* o : objects) {
    const Vec3 f = o->transform().forward();
    // For a unit vector, y within 1e-5 of 1 leaves at most about 0.0045 sideways, so x and z need
    // no check.
    EXPECT_NEAR(f.y, 1.f, 1e-5f);
  }
  // If the facing depended on where the object stands, this move would tilt it.
  objects[1]->transform().SetPosition(Vec3(-900.f, 3.f, 4.f));
  p.Step(1);
  EXPECT_NEAR(objects[1]->transform().forward().y, 1.f, 1e-5f);
}

TEST(PhysicsTesterTest, GivesItsBodyTheStartVelocity) {
  HeadlessPlatform p;
  PhysicsTester* tester = nullptr;
  p.engine().RegisterScene("t", [&](Scene& s) {
    Object* o = s.CreateObject("planet");
    o->AddComponent<Rigidbody>();
    tester = o->AddComponent<PhysicsTester>();
    tester->initialVelocity = Vec3(1.f, 2.f, 3.f);
  });
  p.engine().LoadScene("t");
  p.Step(1);
  // The test leaves planetRb unset; the tester itself has to fill it in from the body on its
  // object.
  ASSERT_NE(tester->planetRb, nullptr);
  EXPECT_EQ(tester->planetRb->velocity, Vec3(1.f, 2.f, 3.f));
}

}  // namespace
}  // namespace eh
