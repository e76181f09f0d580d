// The boss fight's heads-up pieces: the boss's health bar just under the top
// bar, and the victory text that pops in at the top of the field when a boss
// falls (above the boss blocker's banner, which stays on the panel).
#include "scenes/hud_parts.h"
#include "ui/boss_health_bar.h"

namespace eh::scenes {

namespace {

constexpr float kBarWidth = 820.f, kBarHeight = 56.f, kBarGap = 26.f;
constexpr float kVictorySeconds = 2.2f;

// The bar: a track, the pale trail, the red fill and a skull badge at its left end.
Object* BuildHealthBar(Ui& ui, Transform* holder, BossHealthBar* view) {
  const Palette& pal = ui.pal;
  Object* bar = ui.Fill(holder, "bossbar.bar");
  Object* track = ui.Rect(&bar->transform(), "bossbar.track", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(30.f, 0.f),
                          Vec2(-60.f, 0.f));
  ui.Img(track, "rounded", pal.bar, false);
  Image* trail = ui.Img(ui.Fill(&track->transform(), "bossbar.trail", 6.f), "rounded",
                        Color(1.f, 0.9f, 0.85f, 0.85f), false);
  trail->fillMethod = Image::FillMethod::Horizontal;
  Image* fill = ui.Img(ui.Fill(&track->transform(), "bossbar.fill", 6.f), "rounded", pal.danger, false);
  fill->fillMethod = Image::FillMethod::Horizontal;
  Object* badge = ui.Rect(&bar->transform(), "bossbar.badge", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.5f),
                          Vec2(30.f, 0.f), Vec2(96.f, 96.f));
  ui.Img(badge, "circle", pal.danger, false);
  ui.Img(ui.Fill(&badge->transform(), "bossbar.skull", 16.f), "skull", pal.text, false);
  view->fill = fill;
  view->trail = trail;
  view->bar = bar;
  bar->SetActive(false);
  return bar;
}

}  // namespace

BossHealthBar* BuildBossBar(Ui& ui, Transform* hudRoot, const HudData& hud) {
  // In the safe area like the top bar, right under it.
  Object* holder = ui.Rect(hudRoot, "bossbar", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                           Vec2(0.f, -(hud.topBarHeight + kBarGap)), Vec2(kBarWidth, kBarHeight));
  holder->GetComponent<UIRect>()->inSafeArea = true;
  auto* view = holder->AddComponent<BossHealthBar>();
  BuildHealthBar(ui, &holder->transform(), view);

  Object* victory = ui.Rect(hudRoot, "boss.victory.group", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                            Vec2(0.f, -(hud.topBarHeight + kBarGap + kBarHeight + 60.f)), Vec2(920.f, 150.f));
  victory->GetComponent<UIRect>()->inSafeArea = true;
  // A dark band keeps the gold readable over the boss's pieces.
  ui.Img(victory, "rounded", Color(0.04f, 0.02f, 0.1f, 0.6f), false);
  auto* group = victory->AddComponent<CanvasGroup>();
  group->alpha = 0.f;
  group->blocksRaycasts = false;
  group->interactable = false;
  auto* fade = victory->AddComponent<Animator>();
  fade->clips.push_back(Fade("Show", 1.f, 0.f, kVictorySeconds));
  Text* text = ui.Label(&victory->transform(), "boss.victory", hud.texts.bossDefeated, ui.title * 1.25f, ui.pal.gold,
                        TextAnchor::MiddleCenter, true);
  auto* pop = text->object().AddComponent<Animator>();
  pop->clips.push_back(Pop("Show", 1.3f, 0.45f));
  view->victory = fade;
  view->victoryText = pop;
  return view;
}

}  // namespace eh::scenes
