// The interface of "Main" on the 1080 x 1920 canvas: the top bar (money,
// stage bar, options button), the upgrade panel and the bar that opens it (the
// two bands the Big Bang slides away), the bonus cash text, the flying coins,
// the Big Bang flash, and the tutorial, options and offline reward screens.
// Every button sits on an object named for the simulator ("buy.0",
// "panel.open", ...); decorations over buttons never take touches.
#include <string>

#include "bigbang/big_bang_controller.h"
#include "bigbang/big_bang_reloader.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "scenes/scene_data.h"
#include "services/fps_counter.h"
#include "state/offline_reward_screen.h"
#include "ui/coin_spawner.h"
#include "ui/money_indicator.h"
#include "ui/options.h"
#include "ui/powerup_button.h"
#include "ui/progress_bar_to_next_stage.h"
#include "ui/save_transfer_screen.h"
#include "ui/tutorial_controller.h"
#include "ui/ui_controller.h"
#include "ui/upgrade_hud.h"

namespace eh::scenes {

namespace {

struct Ui {
  Scene& scene;
  Palette pal;
  float small, normal, large, title;

  Object* Rect(Transform* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
               Vec2 pos, Vec2 size) {
    Object* o = scene.CreateObject(name, parent);
    auto* r = o->AddComponent<UIRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
  }
  // A rect filling its parent, inset by `margin` on every side.
  Object* Fill(Transform* parent, const std::string& name, float margin = 0.f) {
    return Rect(parent, name, Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-2.f * margin));
  }
  Object* Centered(Transform* parent, const std::string& name, Vec2 pos, Vec2 size) {
    return Rect(parent, name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), pos, size);
  }
  Image* Img(Object* o, const std::string& sprite, const Color& color, bool raycast) {
    auto* img = o->AddComponent<Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
  }
  Text* Label(Transform* parent, const std::string& name, const std::string& text, float size,
              const Color& color, TextAnchor align = TextAnchor::MiddleCenter, bool bold = false,
              float margin = 0.f) {
    Object* o = Fill(parent, name, margin);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->bold = bold;
    return t;
  }
  // A rounded button with a centred label named `name` + ".label" (unless given).
  Button* MakeButton(Object* o, const Color& color, const std::string& text, float fontSize,
                     const std::string& labelName = {}) {
    auto* img = Img(o, "rounded", color, true);
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = img;
    b->normalColor = color;
    b->disabledColor = Color(color.r * 0.45f, color.g * 0.45f, color.b * 0.5f, 0.9f);
    Label(&o->transform(), labelName.empty() ? o->name + ".label" : labelName, text, fontSize, pal.text,
          TextAnchor::MiddleCenter, true);
    return b;
  }
  Canvas* RootCanvas(Object* o, int sorting) {
    o->AddComponent<UIRect>();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sorting;
    return c;
  }
};

AnimationClip Clip(const char* trigger, AnimationClip::Kind kind, float duration) {
  AnimationClip c;
  c.trigger = trigger;
  c.kind = kind;
  c.duration = duration;
  return c;
}

AnimationClip Pop(const char* trigger, float peak, float duration) {
  AnimationClip c = Clip(trigger, AnimationClip::Kind::ScalePop, duration);
  c.peak = peak;
  return c;
}

AnimationClip Fade(const char* trigger, float from, float to, float duration) {
  AnimationClip c = Clip(trigger, AnimationClip::Kind::Fade, duration);
  c.fromAlpha = from;
  c.toAlpha = to;
  return c;
}

AnimationClip Slide(const char* trigger, Vec2 from, Vec2 to, float duration) {
  AnimationClip c = Clip(trigger, AnimationClip::Kind::Slide, duration);
  c.from = from;
  c.to = to;
  return c;
}

// A dimmed full-screen modal with a centred panel; returns the panel.
Object* Modal(Ui& ui, Object* root, const std::string& prefix, Vec2 panelSize, const std::string& title) {
  ui.Img(ui.Fill(&root->transform(), prefix + ".dim"), "rounded", ui.pal.dim, true);
  Object* panel = ui.Centered(&root->transform(), prefix + ".panel", Vec2(0.f, 80.f), panelSize);
  ui.Img(panel, "rounded", ui.pal.panel, true);
  Object* head = ui.Rect(&panel->transform(), prefix + ".title", Vec2(0.f, 1.f), Vec2(1.f, 1.f),
                         Vec2(0.5f, 1.f), Vec2(0.f, -30.f), Vec2(0.f, 100.f));
  auto* t = head->AddComponent<Text>();
  t->text = title;
  t->fontSize = ui.title;
  t->bold = true;
  t->color = ui.pal.gold;
  return panel;
}

// The save's export and import: a heading and two buttons on the options
// panel, and the dialog they open (its own canvas over the options screen).
void BuildSaveTransfer(Ui& ui, Object* optPanel) {
  const Palette& pal = ui.pal;
  Object* heading = ui.Centered(&optPanel->transform(), "options.save.name", Vec2(0.f, -70.f), Vec2(780.f, 70.f));
  auto* ht = heading->AddComponent<Text>();
  ht->text = "Save code";
  ht->fontSize = ui.normal;
  ht->color = pal.textDim;
  Object* exportObj = ui.Centered(&optPanel->transform(), "options.export", Vec2(-195.f, -165.f), Vec2(360.f, 110.f));
  Button* exportButton = ui.MakeButton(exportObj, pal.panelLight, "EXPORT", ui.large);
  Object* importObj = ui.Centered(&optPanel->transform(), "options.import", Vec2(195.f, -165.f), Vec2(360.f, 110.f));
  Button* importButton = ui.MakeButton(importObj, pal.panelLight, "IMPORT", ui.large);

  Object* root = ui.scene.CreateObject("SaveTransferScreen");
  Canvas* canvas = ui.RootCanvas(root, 25);
  canvas->SetEnabled(false);
  auto* screen = root->AddComponent<SaveTransferScreen>();
  Object* panel = Modal(ui, root, "transfer", Vec2(920.f, 780.f), "");
  screen->canvas = canvas;
  screen->title = panel->transform().GetChild(0)->object().GetComponent<Text>();
  screen->body = ui.Label(&ui.Centered(&panel->transform(), "transfer.body", Vec2(0.f, 90.f), Vec2(840.f, 300.f))
                               ->transform(),
                          "transfer.body.text", "", ui.normal, pal.text, TextAnchor::MiddleCenter, true);
  screen->status = ui.Label(&ui.Centered(&panel->transform(), "transfer.status", Vec2(0.f, -135.f), Vec2(840.f, 120.f))
                                 ->transform(),
                            "transfer.status.text", "", ui.small, pal.textDim);
  screen->textColor = pal.textDim;
  screen->errorColor = pal.danger;
  screen->actionColor = pal.buy;
  screen->dangerColor = pal.danger;
  Object* actionObj = ui.Rect(&panel->transform(), "transfer.action", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                              Vec2(0.5f, 0.f), Vec2(-screen->closeOffsetX, 40.f), Vec2(400.f, 120.f));
  Button* action = ui.MakeButton(actionObj, pal.buy, "", ui.large);
  screen->action = action;
  screen->actionLabel = actionObj->transform().GetChild(0)->object().GetComponent<Text>();
  actionObj->SetActive(false);
  Object* closeObj = ui.Rect(&panel->transform(), "transfer.close", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                             Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(400.f, 120.f));
  Button* close = ui.MakeButton(closeObj, pal.accent, "CLOSE", ui.large);
  screen->closeRect = closeObj->GetComponent<UIRect>();
  screen->closeLabel = closeObj->transform().GetChild(0)->object().GetComponent<Text>();

  const Ref<SaveTransferScreen> s(screen);
  exportButton->onClick.push_back([s] {
    if (s) s->Export();
  });
  importButton->onClick.push_back([s] {
    if (s) s->Import();
  });
  action->onClick.push_back([s] {
    if (s) s->PressedAction();
  });
  close->onClick.push_back([s] {
    if (s) s->Close();
  });
}

}  // namespace

HudRefs BuildHud(Scene& scene, const GameData& data) {
  const HudData& hud = data.hud;
  const HudTexts& texts = hud.texts;
  const FontSizes& fonts = hud.fontSizes;
  Ui ui{scene, hud.palette, fonts.small, fonts.normal, fonts.large, fonts.title};
  const Palette& pal = ui.pal;
  Engine& engine = scene.engine();
  HudRefs refs;

  const float topH = hud.topBarHeight;
  const float barH = hud.bottomBarHeight;
  const float panelH = hud.panelHeight;
  const float rowH = hud.rowHeight;

  // ---- Heads-up display -------------------------------------------------------
  Object* root = scene.CreateObject("HUD");
  ui.RootCanvas(root, 0);
  Transform* rt = &root->transform();

  // Top bar: money, stage bar, options.
  Object* top = ui.Rect(rt, "top", Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f), Vec2(0.f, topH));
  ui.Img(top, "rounded", pal.panel, true);
  Object* money = ui.Rect(&top->transform(), "money", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                          Vec2(30.f, -20.f), Vec2(560.f, 110.f));
  ui.Img(money, "rounded", pal.panelLight, false);
  auto* indicator = money->AddComponent<MoneyIndicator>();
  indicator->scaleJumpModifier = hud.scaleJumpModifier;
  indicator->normalizationSpeed = hud.normalizationSpeed;
  Object* coin = ui.Rect(&money->transform(), "money.coin", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.5f),
                         Vec2(60.f, 0.f), Vec2(84.f, 84.f));
  ui.Img(coin, "coin", pal.gold, false);
  Object* moneyText = ui.Rect(&money->transform(), "money.text", Vec2(0.f), Vec2(1.f), Vec2(0.5f),
                              Vec2(55.f, 0.f), Vec2(-130.f, 0.f));
  auto* mt = moneyText->AddComponent<Text>();
  mt->text = "0";
  mt->fontSize = ui.title;
  mt->bold = true;
  mt->alignment = TextAnchor::MiddleLeft;
  mt->color = pal.text;
  refs.moneyText = moneyText;

  Object* optionsOpen = ui.Rect(&top->transform(), "options.open", Vec2(1.f, 1.f), Vec2(1.f, 1.f),
                                Vec2(1.f, 1.f), Vec2(-30.f, -20.f), Vec2(250.f, 110.f));
  Button* optionsOpenButton = ui.MakeButton(optionsOpen, pal.accent, texts.options, ui.small);

  // Stage bar: its own canvas, so that the last stage can switch it off.
  Object* stageBar = ui.Rect(&top->transform(), "stagebar", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                             Vec2(0.f, 14.f), Vec2(1000.f, 76.f));
  auto* stageCanvas = stageBar->AddComponent<Canvas>();
  stageCanvas->sortingOrder = 1;
  auto* stageGroup = stageBar->AddComponent<CanvasGroup>();
  auto* stageAnim = stageBar->AddComponent<Animator>();
  stageAnim->clips.push_back(Pop("Run", 1.1f, 0.5f));
  auto* progress = stageBar->AddComponent<ProgressBarToNextStage>();
  progress->canvas = stageCanvas;
  progress->canvasGroup = stageGroup;
  progress->animator = stageAnim;
  progress->stageSprites = data.stages.stageIcons;
  Object* track = ui.Rect(&stageBar->transform(), "stage.slider", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f),
                          Vec2(-200.f, -30.f));
  ui.Img(track, "rounded", pal.bar, false);
  auto* slider = track->AddComponent<Slider>();
  Image* fill = ui.Img(ui.Fill(&track->transform(), "stage.fill", 4.f), "rounded", pal.barFill, false);
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillAmount = 0.f;
  slider->fillImage = fill;
  progress->slider = slider;
  ui.Label(&track->transform(), "stage.text", texts.stageBar, ui.small, pal.text,
           TextAnchor::MiddleCenter, true);
  Object* cur = ui.Rect(&stageBar->transform(), "stage.cur", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.5f),
                        Vec2(50.f, 0.f), Vec2(92.f, 92.f));
  progress->curIcon = ui.Img(cur, progress->stageSprites[0], Color(1.f), false);
  Object* next = ui.Rect(&stageBar->transform(), "stage.next", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.5f),
                         Vec2(-50.f, 0.f), Vec2(92.f, 92.f));
  progress->nextIcon = ui.Img(next, progress->stageSprites.size() > 1 ? progress->stageSprites[1]
                                                                       : progress->stageSprites[0],
                              Color(1.f), false);

  // Lower bar with the panel's open button (the Big Bang's upper band).
  Object* bar = ui.Rect(rt, "band.upper", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 1.f), Vec2(0.f, barH),
                        Vec2(1080.f, barH));
  ui.Img(bar, "rounded", pal.panel, true);
  Object* panelOpen = ui.Centered(&bar->transform(), "panel.open", Vec2(0.f), Vec2(520.f, barH - 50.f));
  Button* panelOpenButton = ui.MakeButton(panelOpen, pal.accent, texts.open, ui.normal);

  // The upgrade panel (the Big Bang's lower band), open at start.
  Object* band = ui.Rect(rt, "band.lower", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 1.f), Vec2(0.f, panelH),
                         Vec2(1080.f, panelH));
  Object* panel = ui.Fill(&band->transform(), "panel");
  ui.Img(panel, "rounded", pal.panel, true);
  auto* panelAnim = panel->AddComponent<Animator>();
  const Vec2 closed(0.f, -(panelH + 40.f));
  panelAnim->clips.push_back(Slide("OpenCanvas", closed, Vec2(0.f), 0.3f));
  panelAnim->clips.push_back(Slide("CloseCanvas", Vec2(0.f), closed, 0.3f));
  auto* uic = panel->AddComponent<UIController>();
  auto* upgradeHud = panel->AddComponent<UpgradeHUD>();
  upgradeHud->animator = panelAnim;
  upgradeHud->scrollbar = panel->AddComponent<Scrollbar>();
  uic->powerUpAnimator = panelAnim;
  uic->coinText = coin;
  refs.uiController = panel;

  Object* title = ui.Rect(&panel->transform(), "panel.title", Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(0.5f, 1.f),
                          Vec2(0.f, -10.f), Vec2(-300.f, 100.f));
  auto* tt = title->AddComponent<Text>();
  tt->text = texts.panelTitle;
  tt->fontSize = ui.large;
  tt->bold = true;
  tt->color = pal.gold;
  Object* panelClose = ui.Rect(&panel->transform(), "panel.close", Vec2(1.f, 1.f), Vec2(1.f, 1.f),
                               Vec2(1.f, 1.f), Vec2(-24.f, -18.f), Vec2(220.f, 84.f));
  Button* panelCloseButton = ui.MakeButton(panelClose, pal.panelLight, texts.close, ui.small);
  panelOpenButton->onClick.push_back([h = Ref<UpgradeHUD>(upgradeHud)] {
    if (h) h->OpenCloseHUD(true);
  });
  panelCloseButton->onClick.push_back([h = Ref<UpgradeHUD>(upgradeHud)] {
    if (h) h->OpenCloseHUD(false);
  });

  const std::vector<UpgradeData>& upgrades = data.economy.upgrades;
  for (int i = 0; i < 3; ++i) {
    const std::string id = std::to_string(i);
    Object* row = ui.Rect(&panel->transform(), "row." + id, Vec2(0.f, 0.f), Vec2(1.f, 0.f), Vec2(0.5f, 0.f),
                          Vec2(0.f, 20.f + static_cast<float>(i) * (rowH - 5.f)), Vec2(-40.f, rowH - 15.f));
    ui.Img(row, "rounded", pal.panelLight, false);
    auto* rowAnim = row->AddComponent<Animator>();
    rowAnim->clips.push_back(Pop("Pop", 1.05f, 0.15f));
    rowAnim->clips.push_back(Pop("Upgraded", 1.12f, 0.4f));

    Object* buy = ui.Rect(&row->transform(), "buy." + id, Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f, 0.5f),
                          Vec2(20.f, 0.f), Vec2(420.f, rowH - 45.f));
    Button* buyButton = ui.MakeButton(buy, pal.buy, "0", ui.large, "buy." + id + ".price");
    Object* icon = ui.Rect(&row->transform(), "row." + id + ".icon", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f),
                           Vec2(0.5f), Vec2(520.f, 0.f), Vec2(110.f, 110.f));
    ui.Img(icon, hud.upgradeIcons[static_cast<size_t>(i)], Color(1.f), false);
    Object* name = ui.Rect(&row->transform(), "row." + id + ".name", Vec2(0.f, 0.5f), Vec2(1.f, 1.f),
                           Vec2(0.f, 0.5f), Vec2(600.f, 0.f), Vec2(-620.f, 0.f));
    auto* nt = name->AddComponent<Text>();
    nt->text = upgrades[static_cast<size_t>(i)].name;
    nt->fontSize = ui.normal;
    nt->bold = true;
    nt->alignment = TextAnchor::MiddleLeft;
    nt->color = pal.text;
    Object* level = ui.Rect(&row->transform(), "buy." + id + ".level", Vec2(1.f, 0.5f), Vec2(1.f, 1.f),
                            Vec2(1.f, 0.5f), Vec2(-20.f, 0.f), Vec2(220.f, 0.f));
    auto* lt = level->AddComponent<Text>();
    lt->text = "LVL 0";
    lt->fontSize = ui.small;
    lt->alignment = TextAnchor::MiddleRight;
    lt->color = pal.textDim;
    Object* track5 = ui.Rect(&row->transform(), "row." + id + ".bar", Vec2(0.f, 0.f), Vec2(1.f, 0.f),
                             Vec2(0.f, 0.f), Vec2(600.f, 28.f), Vec2(-620.f, 30.f));
    ui.Img(track5, "rounded", pal.bar, false);
    Image* fill5 = ui.Img(ui.Fill(&track5->transform(), "row." + id + ".progress", 3.f), "rounded", pal.gold, false);
    fill5->fillMethod = Image::FillMethod::Horizontal;
    fill5->fillAmount = 0.f;

    auto* pb = row->AddComponent<PowerupButton>();
    pb->id = i;
    pb->progressBar = fill5;
    pb->button = buyButton;
    pb->animator = rowAnim;
    uic->powerUpBuyButton.push_back(buyButton);
    uic->powerUpBuyButtonText.push_back(buy->transform().GetChild(0)->object().GetComponent<Text>());
    uic->powerUpValueText.push_back(lt);
    uic->powerupButtons.push_back(pb);
  }

  // Over the panel during a boss fight: takes the touches meant for the rows.
  Object* blocker = ui.Fill(&panel->transform(), "boss.block");
  ui.Img(blocker, "rounded", Color(pal.danger.r * 0.35f, pal.danger.g * 0.2f, pal.danger.b * 0.3f, 0.9f), true);
  ui.Label(&blocker->transform(), "boss.block.text", texts.bossBlock, ui.large, pal.text,
           TextAnchor::MiddleCenter, true, 30.f);
  blocker->SetActive(false);
  uic->bossBlockUI = blocker;

  // Bonus cash: shown at once, fading out.
  Object* bonus = ui.Centered(rt, "bonus", Vec2(0.f, 120.f), Vec2(900.f, 130.f));
  auto* bonusGroup = bonus->AddComponent<CanvasGroup>();
  bonusGroup->alpha = 0.f;
  bonusGroup->blocksRaycasts = false;
  bonusGroup->interactable = false;
  auto* bonusAnim = bonus->AddComponent<Animator>();
  bonusAnim->clips.push_back(Fade("Show", 1.f, 0.f, hud.bonusShowSeconds));
  uic->bonusMoneyTextAnimator = bonusAnim;
  uic->bonusMoneyText = ui.Label(&bonus->transform(), "bonus.text", "", ui.title, pal.gold,
                                 TextAnchor::MiddleCenter, true);

  // Flying coins are made under the coin spawner.
  Object* coins = ui.Fill(rt, "coins");
  coins->AddComponent<CoinSpawner>()->coinPrefab = engine.FindTemplate(kCoinTemplate);

  // The Big Bang: a white flash over everything, and the two bands.
  Object* flash = ui.Fill(rt, "bigbang.flash");
  ui.Img(flash, "rounded", Color(1.f, 0.97f, 0.9f, 1.f), false);
  auto* flashGroup = flash->AddComponent<CanvasGroup>();
  flashGroup->alpha = 0.f;
  flashGroup->blocksRaycasts = false;
  flashGroup->interactable = false;
  auto* flashAnim = flash->AddComponent<Animator>();
  flashAnim->clips.push_back(Fade("Run", 0.f, 1.f, 4.5f));
  auto* bigBang = flash->AddComponent<BigBangController>();
  bigBang->animator = flashAnim;
  bigBang->upperUI = bar->GetComponent<UIRect>();
  bigBang->lowerUI = band->GetComponent<UIRect>();
  refs.bigBang = flash;

  // ---- Tutorial ----------------------------------------------------------------
  Object* tut = scene.CreateObject("Tutorial");
  ui.RootCanvas(tut, 10);
  auto* tutGroup = tut->AddComponent<CanvasGroup>();
  tutGroup->alpha = 0.f;
  tutGroup->interactable = false;
  tutGroup->blocksRaycasts = false;
  auto* tutorial = tut->AddComponent<TutorialController>();
  tutorial->tutorialCanvasGroup = tutGroup;
  Object* dialog = ui.Centered(&tut->transform(), "tutorial.dialog", Vec2(0.f, 330.f), Vec2(920.f, 210.f));
  ui.Img(dialog, "rounded", pal.panel, false);
  tutorial->dialogRect = dialog->GetComponent<UIRect>();
  tutorial->dialogText = ui.Label(&dialog->transform(), "tutorial.text", "", ui.large, pal.text,
                                  TextAnchor::MiddleCenter, true, 24.f);
  // The fingertip is the hand's pivot, so its anchored position is where it points.
  Object* hand = ui.Rect(&tut->transform(), "tutorial.hand", Vec2(0.5f), Vec2(0.5f), Vec2(0.3f, 1.f), Vec2(0.f),
                         Vec2(170.f, 170.f));
  ui.Img(hand, "hand", Color(1.f), false);
  hand->SetActive(false);
  tutorial->hand = hand->GetComponent<UIRect>();
  refs.tutorial = tut;

  // ---- Options screen ----------------------------------------------------------
  Object* opt = scene.CreateObject("OptionsScreen");
  Canvas* optCanvas = ui.RootCanvas(opt, 20);
  optCanvas->SetEnabled(false);
  auto* options = opt->AddComponent<Options>();
  Object* optPanel = Modal(ui, opt, "options", Vec2(860.f, 900.f), texts.optionsTitle);
  struct Toggle {
    const char* id;
    const std::string& label;
    float y;
  };
  const Toggle toggles[] = {{"quality", texts.quality, 210.f}, {"haptics", texts.haptics, 60.f}};
  for (const Toggle& tg : toggles) {
    Object* label = ui.Centered(&optPanel->transform(), std::string("options.") + tg.id + ".name",
                                Vec2(-180.f, tg.y), Vec2(400.f, 110.f));
    auto* lt = label->AddComponent<Text>();
    lt->text = tg.label;
    lt->fontSize = ui.large;
    lt->alignment = TextAnchor::MiddleLeft;
    lt->color = pal.text;
    Object* btn = ui.Centered(&optPanel->transform(), std::string("options.") + tg.id, Vec2(210.f, tg.y),
                              Vec2(300.f, 110.f));
    Button* b = ui.MakeButton(btn, pal.accent, "", ui.large);
    Text* value = btn->transform().GetChild(0)->object().GetComponent<Text>();
    if (std::string(tg.id) == "quality") {
      options->qualityText = value;
      b->onClick.push_back([o = Ref<Options>(options)] {
        if (o) o->PressedQualityButton();
      });
    } else {
      options->hapticsText = value;
      b->onClick.push_back([o = Ref<Options>(options)] {
        if (o) o->PressedHapticsButton();
      });
    }
  }
  BuildSaveTransfer(ui, optPanel);
  Object* optClose = ui.Rect(&optPanel->transform(), "options.close", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                             Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(420.f, 120.f));
  Button* optCloseButton = ui.MakeButton(optClose, pal.buy, texts.close, ui.large);
  optionsOpenButton->onClick.push_back([c = Ref<Canvas>(optCanvas)] {
    if (c) c->SetEnabled(true);
  });
  optCloseButton->onClick.push_back([c = Ref<Canvas>(optCanvas)] {
    if (c) c->SetEnabled(false);
  });

  // ---- Offline reward screen ---------------------------------------------------
  Object* off = scene.CreateObject("OfflineScreen");
  Canvas* offCanvas = ui.RootCanvas(off, 30);
  offCanvas->SetEnabled(false);
  auto* offline = off->AddComponent<OfflineRewardScreen>();
  offline->canvas = offCanvas;
  Object* offPanel = Modal(ui, off, "offline", Vec2(900.f, 700.f), texts.offlineTitle);
  Object* offText = ui.Centered(&offPanel->transform(), "offline.text", Vec2(0.f, 40.f), Vec2(800.f, 300.f));
  auto* ot = offText->AddComponent<Text>();
  ot->text = texts.offline;
  ot->fontSize = ui.large;
  ot->color = pal.text;
  offline->text = ot;
  Object* offClose = ui.Rect(&offPanel->transform(), "offline.close", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                             Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(460.f, 130.f));
  Button* offCloseButton = ui.MakeButton(offClose, pal.buy, texts.offlineClose, ui.title);
  offCloseButton->onClick.push_back([c = Ref<Canvas>(offCanvas)] {
    if (c) c->SetEnabled(false);
  });

  // ---- Frame counter, for diagnostic builds (switched off) -----------------------
  Object* diag = scene.CreateObject("Diagnostics");
  ui.RootCanvas(diag, 40);
  Object* fps = ui.Rect(&diag->transform(), "fps.text", Vec2(0.f, 0.f), Vec2(0.f, 0.f), Vec2(0.f, 0.f),
                        Vec2(20.f, 200.f), Vec2(300.f, 60.f));
  auto* ft = fps->AddComponent<Text>();
  ft->fontSize = ui.small;
  ft->color = pal.textDim;
  ft->alignment = TextAnchor::MiddleLeft;
  diag->AddComponent<FPSCounter>()->text = ft;
  diag->SetActive(false);

  return refs;
}

void BuildReloadCover(Scene& scene, const HudData& hud) {
  const Palette& pal = hud.palette;
  // The reloader and its cover survive into the fresh "Main" and fade there.
  Object* root = scene.CreateObject("BigBangReloader");
  root->AddComponent<UIRect>();
  root->AddComponent<Canvas>()->sortingOrder = 100;
  auto* group = root->AddComponent<CanvasGroup>();
  group->alpha = 1.f;
  group->blocksRaycasts = true;
  Object* cover = scene.CreateObject("reload.cover", &root->transform());
  auto* r = cover->AddComponent<UIRect>();
  r->anchorMin = Vec2(0.f);
  r->anchorMax = Vec2(1.f);
  r->sizeDelta = Vec2(0.f);
  auto* img = cover->AddComponent<Image>();
  img->sprite = "rounded";
  img->color = Color(1.f, 0.97f, 0.9f, 1.f);
  img->raycastTarget = true;
  Object* label = scene.CreateObject("reload.text", &cover->transform());
  auto* lr = label->AddComponent<UIRect>();
  lr->sizeDelta = Vec2(1000.f, 200.f);
  auto* t = label->AddComponent<Text>();
  t->text = hud.texts.reload;
  t->fontSize = hud.fontSizes.title;
  t->bold = true;
  t->color = Color(pal.panel.r, pal.panel.g, pal.panel.b, 1.f);
  root->AddComponent<BigBangReloader>()->canvasGroup = group;
}

}  // namespace eh::scenes
