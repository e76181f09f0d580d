// The singleton claim and the reference-or-singleton lookups.
#include "platform/singleton.h"

#include <gtest/gtest.h>

#include "backends/headless/headless.h"

namespace eh {
namespace {

class Solo : public Component {
 public:
  // Static, so it is shared by every Solo in the process and not tied to one scene or engine.
  static inline Ref<Solo> instance;
  bool claimed = false;
  // Claims while the component is being created, so the outcome is already known when AddComponent
  // returns.
  void OnCreate() override { claimed = ClaimSingleton(this); }
};

TEST(SingletonTest, FirstClaimsLaterOnesRemoveThemselvesAndADestroyedOneIsReplaced) {
  HeadlessPlatform p;
  Ref<Solo> first, second;
  p.engine().RegisterScene("t", [&](Scene& s) {
    first = s.CreateObject("First")->AddComponent<Solo>();
    second = s.CreateObject("Second")->AddComponent<Solo>();
  });
  p.engine().LoadScene("t");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->claimed);
  EXPECT_EQ(Solo::instance, first);
  // The loser is gone by the time LoadScene returns, and its whole object with it, not just the
  // component.
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(p.engine().scene().FindObject("Second"), nullptr);

  p.engine().scene().Destroy(&first->object());
  p.Step(1);
  // No code here resets the static reference: it reads as null because its target was destroyed,
  // which lets the third Solo claim.
  EXPECT_EQ(Solo::instance, nullptr);
  Solo* third = p.engine().scene().CreateObject("Third")->AddComponent<Solo>();
  EXPECT_TRUE(third->claimed);
  EXPECT_EQ(Solo::instance.get(), third);
}

// Keeps whatever instance the test sets.
class Plain : public Component {
 public:
  static inline Ref<Plain> instance;
};

TEST(SingletonTest, LookupsPreferTheirFirstSourceAndFallBackToTheOther) {
  HeadlessPlatform p;
  Ref<Plain> held, other;
  p.engine().RegisterScene("t", [&](Scene& s) {
    held = s.CreateObject("Held")->AddComponent<Plain>();
    other = s.CreateObject("Other")->AddComponent<Plain>();
  });
  p.engine().LoadScene("t");
  // Plain never claims, so the test sets the instance by hand. With held as instance and other as
  // reference, the answer shows which source each lookup tries first.
  Plain::instance = held;
  const Ref<Plain> none;
  EXPECT_EQ(ReferenceOrInstance(other), other.get());
  EXPECT_EQ(InstanceOrReference(other), held.get());
  EXPECT_EQ(ReferenceOrInstance(none), held.get());
  EXPECT_EQ(InstanceOrReference(none), held.get());
  // A destroyed singleton reads as none.
  p.engine().scene().Destroy(&held->object());
  p.Step(1);
  EXPECT_EQ(InstanceOrReference(other), other.get());
  // With the instance destroyed and an empty reference, neither source is left, so the result is
  // null.
  EXPECT_EQ(ReferenceOrInstance(none), nullptr);
}

}  // namespace
}  // namespace eh
