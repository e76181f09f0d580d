// Trail gradients: built at first frame from the scene's colours, brown for the
// indices 0 and 3 and gray for every other.
#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "blackhole/gradient_color_controller.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace eh {
namespace {

// The outer colours, inner colours and final colour all differ, so a gradient built from the wrong
// field can't match by chance.
const Color kBrown{0.5f, 0.3f, 0.1f, 1.f};
const Color kGray{0.5f, 0.5f, 0.5f, 1.f};
const Color kBrownInside{0.6f, 0.4f, 0.2f, 1.f};
const Color kGrayInside{0.7f, 0.7f, 0.7f, 1.f};
const Color kFinalInside{0.f, 0.f, 1.f, 1.f};

// Builds an outer trail with an inner one as its child. The constructor runs one frame because the
// gradients don't exist until then; the callback fills in the colours before that frame.
struct GradientScene {
  GradientScene() {
    p.engine().RegisterScene("t", [this](Scene& s) {
      Object* outer = s.CreateObject("Trail");
      trail = outer->AddComponent<ParticleSystem>();
      inside = s.CreateObject("Inside", &outer->transform())->AddComponent<ParticleSystem>();
      gradients = outer->AddComponent<GradientColorController>();
      gradients->brownColor = kBrown;
      gradients->grayColor = kGray;
      gradients->brownInsideColor = kBrownInside;
      gradients->grayInsideColor = kGrayInside;
      gradients->finalInsideColor = kFinalInside;
      // Only the inner particle system is assigned; the controller has to find the outer one on
      // its own object, as the first test checks.
      gradients->myInsideTrailParticle = inside.get();
    });
    p.engine().LoadScene("t");
    p.Step(1);
  }
  HeadlessPlatform p;
  Ref<ParticleSystem> trail, inside;
  Ref<GradientColorController> gradients;
};

void ExpectColor(const Color& a, const Color& b) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << "channel " << i;
}

TEST(GradientColors, FirstFrameBuildsTheFourGradients) {
  GradientScene scene;
  const GradientColorController& g = *scene.gradients;
  EXPECT_EQ(g.myTrailParticle.get(), scene.trail.get());

  // Outer trails: one colour, the flickering alpha.
  ExpectColor(g.brownGradient.Evaluate(0.f), Color(0.5f, 0.3f, 0.1f, 0.67f));
  ExpectColor(g.brownGradient.Evaluate(0.447f), Color(0.5f, 0.3f, 0.1f, 0.46f));
  ExpectColor(g.grayGradient.Evaluate(1.f), Color(0.5f, 0.5f, 0.5f, 0.56f));
  // The gray trail must carry the whole set of alpha keys, not only the right value at its end.
  EXPECT_EQ(g.grayGradient.alphaKeys().size(), 7u);
  // Inner trails: their colour up to 0.87, then towards the final colour; opaque.
  ExpectColor(g.brownInsideGradient.Evaluate(0.5f), kBrownInside);
  ExpectColor(g.brownInsideGradient.Evaluate(1.f), kFinalInside);
  // 0.87 is the last point with the pure inner colour; the blend to the final colour takes place
  // between there and 1.
  ExpectColor(g.grayInsideGradient.Evaluate(0.87f), kGrayInside);
  ExpectColor(g.grayInsideGradient.Evaluate(1.f), kFinalInside);
}

TEST(GradientColors, IndexPicksBrownOrGray) {
  struct Case {
    int index;
    bool brown;
  };
  // Indices outside the list of trails, such as 4 and -1, fall to gray as well and are not
  // rejected.
  for (const Case c : {Case{0, true}, Case{3, true}, Case{1, false}, Case{2, false},
                       Case{4, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.index);
    // Each case gets a new scene, so the log count below covers a single call and no gradient is
    // left over from the case before.
    GradientScene scene;
    scene.gradients->SetColorGradient(c.index);
    const auto& outer = scene.trail->main.startColor;
    const auto& inner = scene.inside->main.startColor;
    ASSERT_TRUE(outer.isGradient);
    ASSERT_TRUE(inner.isGradient);
    ExpectColor(outer.Sample(0.5f), (c.brown ? scene.gradients->brownGradient
                                             : scene.gradients->grayGradient)
                                        .Evaluate(0.5f));
    // Alpha is replaced by 1 before comparing, because the outer trail's alpha at 0 is 0.67 while
    // kBrown and kGray have 1. The inner trail is opaque and can be compared directly.
    ExpectColor(Color(Vec3(outer.Sample(0.f)), 1.f), c.brown ? kBrown : kGray);
    ExpectColor(inner.Sample(0.f), c.brown ? kBrownInside : kGrayInside);
    EXPECT_EQ(scene.p.log().lines().size(), 1u) << "one diagnostic line per call";
  }
}

}  // namespace
}  // namespace eh
