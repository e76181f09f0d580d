/*
 * Drives the panel in a headless engine and checks what OpenCloseHUD does to the scrollbar value,
 * the animator triggers and the log. Both calls run on one HUD, so the lists compared at the end
 * also fix their order.
 */
#include "ui/upgrade_hud.h"

#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "platform/log.h"

namespace eh {
namespace {

TEST(UpgradeHUDTest, OpenScrollsToStartAndCloseOnlyCloses) {
  HeadlessPlatform p;
  UpgradeHUD* hud = nullptr;
  Scrollbar* bar = nullptr;
  Animator* anim = nullptr;
  p.engine().RegisterScene("t", [&](Scene& s) {
    Object* o = s.CreateObject("Panel");
    anim = o->AddComponent<Animator>();
    bar = o->AddComponent<Scrollbar>();
    hud = o->AddComponent<UpgradeHUD>();
    hud->animator = anim;
    hud->scrollbar = bar;
  });
  p.engine().LoadScene("t");
  p.Step(1);
  bar->value = 0.7f;
  // Clears what loading logged, because the comparison below is exact.
  p.log().TakeLines();

  hud->OpenCloseHUD(true);
  EXPECT_FLOAT_EQ(bar->value, 0.f);
  // Non-zero, so a close that reset the bar would show.
  bar->value = 0.4f;
  hud->OpenCloseHUD(false);
  EXPECT_FLOAT_EQ(bar->value, 0.4f);

  const std::vector<std::string> triggers{"OpenCanvas", "CloseCanvas"};
  EXPECT_EQ(anim->receivedTriggers(), triggers);
  std::vector<std::string> lines;
  for (const auto& l : p.log().lines()) lines.push_back(l.text);
  const std::vector<std::string> expected{"apertou o botao", "open", "apertou o botao"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace eh
