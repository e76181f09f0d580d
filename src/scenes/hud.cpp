// The heads-up display of "Main": the top bar (money, stage bar, options
// button), the upgrade panel and the bar that opens it (the two bands the Big
// Bang slides away), the bonus cash text, the flying coins and the Big Bang
// flash; then the screens over it (scenes/screens.cpp).
#include <string>

#include "bigbang/big_bang_controller.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "scenes/hud_parts.h"
#include "scenes/scene_data.h"
#include "ui/coin_spawner.h"
#include "ui/money_indicator.h"
#include "ui/powerup_button.h"
#include "ui/progress_bar_to_next_stage.h"
#include "ui/reward_text_layout.h"
#include "ui/touch_ripple.h"
#include "ui/tutorial_controller.h"
#include "ui/ui_controller.h"
#include "ui/upgrade_hud.h"

namespace eh::scenes {

// The bar hangs from the top edge: both y anchors and the pivot are at 1, and with x anchors from
// 0 to 1 the zero in the size means the full width of the root. The pointers returned are how
// later steps reach into the bar: the coin becomes the panel's coin target, the options button is
// wired by the options screen, and the two texts leave through HudRefs.
TopBar BuildTopBar(Ui& ui, Transform* hudRoot, const HudData& hud, const std::vector<std::string>& stageIcons) {
  const Palette& pal = ui.pal;
  TopBar bar;
  Object* top = ui.Rect(hudRoot, "top", Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f),
                        Vec2(0.f, hud.topBarHeight));
  top->GetComponent<UIRect>()->inSafeArea = true;
  bar.bar = top;
  // The last argument makes the image a touch target, so a touch between the pieces stops at the
  // bar instead of reaching what lies behind it.
  ui.Img(top, "rounded", pal.panel, true);
  Object* money = ui.Rect(&top->transform(), "money", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                          Vec2(30.f, -20.f), Vec2(560.f, 110.f));
  ui.Img(money, "rounded", pal.panelLight, false);
  auto* indicator = money->AddComponent<MoneyIndicator>();
  indicator->scaleJumpModifier = hud.scaleJumpModifier;
  indicator->normalizationSpeed = hud.normalizationSpeed;
  bar.coin = ui.Rect(&money->transform(), "money.coin", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.5f),
                     Vec2(60.f, 0.f), Vec2(84.f, 84.f));
  ui.Img(bar.coin, "coin", pal.gold, false);
  // The size is added to the parent's, so in the 560-wide box the text is 430 wide, centred at 280
  // + 55 = 335: it runs from 120 to 550. The coin covers 18 to 102, which leaves 18 units between
  // the two.
  bar.moneyText = ui.Rect(&money->transform(), "money.text", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(55.f, 0.f),
                          Vec2(-130.f, 0.f));
  auto* mt = bar.moneyText->AddComponent<Text>();
  mt->text = std::string("0");  // (a whole string: GCC 12 misreads the short literal copy)
  mt->fontSize = ui.title;
  mt->bold = true;
  mt->alignment = TextAnchor::MiddleLeft;
  mt->color = pal.text;

  Object* optionsOpen = ui.Rect(&top->transform(), "options.open", Vec2(1.f, 1.f), Vec2(1.f, 1.f),
                                Vec2(1.f, 1.f), Vec2(-30.f, -20.f), Vec2(250.f, 110.f));
  bar.optionsOpen = ui.MakeButton(optionsOpen, pal.accent, hud.texts.options, ui.small);
  bar.universeNumber = BuildUniverseBadge(ui, &top->transform(), hud.texts.universe);
  bar.stageBar = BuildStageBar(ui, &top->transform(), stageIcons, hud.texts.stageBar);
  return bar;
}

// The badge covers x 600 to 790. The money box ends at 30 + 560 = 590 and, on the 1080-wide
// canvas, the options button starts at 1080 - 30 - 250 = 800, so ten units are left on each side.
// A change to one of the three widths has to respect the other two.
Text* BuildUniverseBadge(Ui& ui, Transform* top, const std::string& label) {
  const Palette& pal = ui.pal;
  // In the gap between the money and the options button: the word over the number.
  Object* badge = ui.Rect(top, "universe", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(600.f, -20.f),
                          Vec2(190.f, 110.f));
  Object* word = ui.Rect(&badge->transform(), "universe.label", Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(0.5f, 1.f),
                         Vec2(0.f, -6.f), Vec2(-12.f, 34.f));
  auto* wt = word->AddComponent<Text>();
  wt->text = label;
  wt->fontSize = ui.small * 0.7f;
  wt->bold = true;
  wt->color = pal.textDim;
  // In the 110-high badge the word takes 6 to 40 from the top and the number 44 to 104, so the two
  // lines stay 4 units apart.
  Object* number = ui.Rect(&badge->transform(), "universe.number", Vec2(0.f, 0.f), Vec2(1.f, 0.f), Vec2(0.5f, 0.f),
                           Vec2(0.f, 6.f), Vec2(-12.f, 60.f));
  auto* nt = number->AddComponent<Text>();
  nt->text = std::string("1");
  nt->fontSize = ui.large;
  nt->bold = true;
  nt->color = pal.gold;
  return nt;
}

// Needs at least one stage icon, since the first is read without a check. The builder fills in the
// component's references and leaves both icons at the start of the list and the fill empty; the
// component holds the whole icon list for later stages.
ProgressBarToNextStage* BuildStageBar(Ui& ui, Transform* top, const std::vector<std::string>& stageIcons,
                                      const std::string& label) {
  const Palette& pal = ui.pal;
  Object* stageBar = ui.Rect(top, "stagebar", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 14.f),
                             Vec2(1000.f, 76.f));
  // One above the HUD root's 0, so the stage bar sorts over the pieces drawn on the root canvas.
  auto* stageCanvas = stageBar->AddComponent<Canvas>();
  stageCanvas->sortingOrder = 1;
  auto* stageGroup = stageBar->AddComponent<CanvasGroup>();
  auto* stageAnim = stageBar->AddComponent<Animator>();
  stageAnim->clips.push_back(Pop("Run", 1.1f, 0.5f));
  auto* progress = stageBar->AddComponent<ProgressBarToNextStage>();
  progress->canvas = stageCanvas;
  progress->canvasGroup = stageGroup;
  progress->animator = stageAnim;
  progress->stageSprites = stageIcons;
  // The track is 200 narrower than the 1000-wide bar, which leaves 100 at each end. The 92-wide
  // icons are centred 50 in from the ends and cover 4 to 96 there, so they stop 4 units short of
  // the track.
  Object* track = ui.Rect(&stageBar->transform(), "stage.slider", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f),
                          Vec2(-200.f, -30.f));
  ui.Img(track, "rounded", pal.bar, false);
  auto* slider = track->AddComponent<Slider>();
  Image* fill = ui.Img(ui.Fill(&track->transform(), "stage.fill", 4.f), "rounded", pal.barFill, false);
  // A horizontal fill draws just the fillAmount share of the image's width, so the rect stays as
  // it is while the bar grows and 0 shows it empty.
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillAmount = 0.f;
  slider->fillImage = fill;
  progress->slider = slider;
  ui.Label(&track->transform(), "stage.text", label, ui.small, pal.text, TextAnchor::MiddleCenter, true);
  Object* cur = ui.Rect(&stageBar->transform(), "stage.cur", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.5f),
                        Vec2(50.f, 0.f), Vec2(92.f, 92.f));
  progress->curIcon = ui.Img(cur, progress->stageSprites[0], Color(1.f), false);
  Object* next = ui.Rect(&stageBar->transform(), "stage.next", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.5f),
                         Vec2(-50.f, 0.f), Vec2(92.f, 92.f));
  // With a single icon in the list the next stage repeats the current one, which keeps index 1
  // from being read past the end.
  progress->nextIcon = ui.Img(next, progress->stageSprites.size() > 1 ? progress->stageSprites[1]
                                                                       : progress->stageSprites[0],
                              Color(1.f), false);
  return progress;
}

namespace {

// Over the panel during a boss fight: takes the touches meant for the rows.
void BuildBossBlocker(Ui& ui, Transform* panel, const std::string& text, UIController* uic) {
  const Palette& pal = ui.pal;
  Object* blocker = ui.Fill(panel, "boss.block");
  // Being a touch target is what keeps presses from the rows beneath. The colour is a dark shade
  // of the palette's danger colour, and at 0.9 alpha the rows still show faintly through.
  ui.Img(blocker, kSquare, Color(pal.danger.r * 0.35f, pal.danger.g * 0.2f, pal.danger.b * 0.3f, 0.9f), true)
      ->coversBelow = true;
  ui.Label(&blocker->transform(), "boss.block.text", text, ui.large, pal.text, TextAnchor::MiddleCenter, true, 30.f);
  // Hidden at first; the controller keeps the object so that it can be switched on for a fight.
  blocker->SetActive(false);
  uic->bossBlockUI = blocker;
}

}  // namespace

// The controller has to exist before the rows, because each row registers itself on it, and the
// blocker comes after the rows so that it lies over them. Both the upgrades and the icon list must
// hold at least three entries.
UpgradePanel BuildUpgradePanel(Ui& ui, Transform* hudRoot, const HudData& hud,
                               const std::vector<UpgradeData>& upgrades, Object* coinTarget) {
  const Palette& pal = ui.pal;
  const float barH = hud.bottomBarHeight;
  const float panelH = hud.panelHeight;
  UpgradePanel out;
  // Both bands span the screen's width and stand on its bottom edge.
  out.upperBand = ui.Rect(hudRoot, "band.upper", Vec2(0.f), Vec2(1.f, 0.f), Vec2(0.5f, 1.f), Vec2(0.f, barH),
                          Vec2(0.f, barH));
  ui.Img(out.upperBand, "rounded", pal.panel, true);
  // The button is 50 lower than the band and centred in it, so 25 units stay free above and below.
  Object* panelOpen = ui.Centered(&out.upperBand->transform(), "panel.open", Vec2(0.f), Vec2(520.f, barH - 50.f));
  Button* panelOpenButton = ui.MakeButton(panelOpen, pal.accent, hud.texts.open, ui.normal);

  // The pivot is the top edge, so a position and a height of panelH put the top at panelH and the
  // bottom at 0. The panel is a child filling this band: opening and closing move the child while
  // the Big Bang moves the band, so the two motions don't write the same position.
  out.lowerBand = ui.Rect(hudRoot, "band.lower", Vec2(0.f), Vec2(1.f, 0.f), Vec2(0.5f, 1.f),
                          Vec2(0.f, panelH), Vec2(0.f, panelH));
  Object* panel = out.panel = ui.Fill(&out.lowerBand->transform(), "panel");
  ui.Img(panel, "rounded", pal.panel, true)->coversBelow = true;  // over the bar with the open button
  auto* panelAnim = panel->AddComponent<Animator>();
  // The extra 40 takes the panel past the screen edge: with a height of 700 it moves down 740, and
  // its top ends 40 below the bottom edge.
  const Vec2 closed(0.f, -(panelH + 40.f));
  panelAnim->clips.push_back(Slide("OpenCanvas", closed, Vec2(0.f), 0.3f));
  panelAnim->clips.push_back(Slide("CloseCanvas", Vec2(0.f), closed, 0.3f));
  auto* uic = out.controller = panel->AddComponent<UIController>();
  auto* upgradeHud = panel->AddComponent<UpgradeHUD>();
  // UpgradeHUD and UIController share this one animator, so a trigger set through either of them
  // plays on the same panel.
  upgradeHud->animator = panelAnim;
  upgradeHud->scrollbar = panel->AddComponent<Scrollbar>();
  uic->powerUpAnimator = panelAnim;
  // Despite the field's name this is a place to fly to: BuildHud passes the money counter's coin
  // image, not its text.
  uic->coinText = coinTarget;

  Object* title = ui.Rect(&panel->transform(), "panel.title", Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(0.5f, 1.f),
                          Vec2(0.f, -10.f), Vec2(-300.f, 100.f));
  auto* tt = title->AddComponent<Text>();
  tt->text = hud.texts.panelTitle;
  tt->fontSize = ui.large;
  tt->bold = true;
  tt->color = pal.gold;
  Object* panelClose = ui.Rect(&panel->transform(), "panel.close", Vec2(1.f, 1.f), Vec2(1.f, 1.f),
                               Vec2(1.f, 1.f), Vec2(-24.f, -18.f), Vec2(220.f, 84.f));
  Button* panelCloseButton = ui.MakeButton(panelClose, pal.panelLight, hud.texts.close, ui.small);
  // The handlers hold a Ref and test it before use, so a press after the component is gone does
  // nothing instead of following a dead pointer.
  panelOpenButton->onClick.push_back([h = Ref<UpgradeHUD>(upgradeHud)] {
    if (h) h->OpenCloseHUD(true);
  });
  panelCloseButton->onClick.push_back([h = Ref<UpgradeHUD>(upgradeHud)] {
    if (h) h->OpenCloseHUD(false);
  });

  // The index becomes the row's id, its place on the panel and its position in the controller's
  // lists, so the rows are built in ascending order from 0.
  for (int i = 0; i < 3; ++i) {
    const size_t k = static_cast<size_t>(i);
    BuildUpgradeRow(ui, &panel->transform(), i, hud.rowHeight, hud.upgradeIcons[k], upgrades[k], uic);
  }
  BuildBossBlocker(ui, &panel->transform(), hud.texts.bossBlock, uic);
  return out;
}

// Rows stack upward from the bottom, row 0 lowest. The step is rowH - 5 and the height rowH - 15,
// so neighbours are 10 apart: with rowH 200, row 0 covers 20 to 205 and row 1 starts at 215.
PowerupButton* BuildUpgradeRow(Ui& ui, Transform* panel, int index, float rowH, const std::string& iconSprite,
                               const UpgradeData& upgrade, UIController* uic) {
  const Palette& pal = ui.pal;
  const std::string id = std::to_string(index);
  // Rows keep the reference width, centred on a wider panel.
  Object* row = ui.Rect(panel, "row." + id, Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                        Vec2(0.f, 20.f + static_cast<float>(index) * (rowH - 5.f)),
                        Vec2(kCanvasWidth - 40.f, rowH - 15.f));
  ui.Img(row, "rounded", pal.panelLight, false);
  auto* rowAnim = row->AddComponent<Animator>();
  // A row spans nearly the canvas's width: its pops stay small enough that the
  // popped row's texts stay on the screen.
  rowAnim->clips.push_back(Pop("Pop", 1.03f, 0.15f));
  rowAnim->clips.push_back(Pop("Upgraded", 1.035f, 0.4f));

  Object* buy = ui.Rect(&row->transform(), "buy." + id, Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f, 0.5f),
                        Vec2(20.f, 0.f), Vec2(420.f, rowH - 45.f));
  Button* buyButton = ui.MakeButton(buy, pal.buy, "0", ui.large, "buy." + id + ".price");
  // The button has an animator of its own, apart from the row's, so a refused purchase can shake
  // the button without disturbing a pop of the whole row.
  auto* refused = buy->AddComponent<Animator>();
  refused->clips.push_back(Shake("Refused", 16.f, 0.35f));
  // Seen from the row's left edge, the button covers 20 to 440, the icon 465 to 575, and the texts
  // and the progress bar start at 600. Moving one column means checking the next.
  Object* icon = ui.Rect(&row->transform(), "row." + id + ".icon", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.5f),
                         Vec2(520.f, 0.f), Vec2(110.f, 110.f));
  ui.Img(icon, iconSprite, Color(1.f), false);
  // Name and level on the top line, what a level gives under them, the bar at the bottom.
  Object* name = ui.Rect(&row->transform(), "row." + id + ".name", Vec2(0.f, 1.f), Vec2(1.f, 1.f),
                         Vec2(0.f, 1.f), Vec2(600.f, -8.f), Vec2(-620.f, 58.f));
  auto* nt = name->AddComponent<Text>();
  nt->text = upgrade.name;
  nt->fontSize = ui.normal;
  nt->bold = true;
  nt->alignment = TextAnchor::MiddleLeft;
  nt->color = pal.text;
  // The level shares the top line with the name. On a 1040-wide row the name's rect is 600 to 1020
  // and the level's 800 to 1020; they are aligned to opposite sides, so a name has 200 units
  // before it reaches the level's rect.
  Object* level = ui.Rect(&row->transform(), "buy." + id + ".level", Vec2(1.f, 1.f), Vec2(1.f, 1.f),
                          Vec2(1.f, 1.f), Vec2(-20.f, -8.f), Vec2(220.f, 58.f));
  auto* lt = level->AddComponent<Text>();
  lt->text = "LVL 0";
  lt->fontSize = ui.small;
  lt->alignment = TextAnchor::MiddleRight;
  lt->color = pal.textDim;
  Object* desc = ui.Rect(&row->transform(), "row." + id + ".desc", Vec2(0.f, 1.f), Vec2(1.f, 1.f),
                         Vec2(0.f, 1.f), Vec2(600.f, -68.f), Vec2(-620.f, 44.f));
  auto* dt = desc->AddComponent<Text>();
  dt->text = upgrade.description;
  dt->fontSize = ui.small * 0.8f;
  dt->alignment = TextAnchor::MiddleLeft;
  dt->color = pal.textDim;
  // The description ends 112 below the row's top and this bar's top is 40 above its bottom. The
  // row is rowH - 15 high, so rowH must be at least 112 + 40 + 15 = 167 for the two not to meet.
  Object* track = ui.Rect(&row->transform(), "row." + id + ".bar", Vec2(0.f, 0.f), Vec2(1.f, 0.f), Vec2(0.f, 0.f),
                          Vec2(600.f, 18.f), Vec2(-620.f, 22.f));
  ui.Img(track, "rounded", pal.bar, false);
  Image* fill = ui.Img(ui.Fill(&track->transform(), "row." + id + ".progress", 3.f), "rounded", pal.gold, false);
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillAmount = 0.f;

  auto* pb = row->AddComponent<PowerupButton>();
  pb->id = index;
  pb->progressBar = fill;
  pb->button = buyButton;
  pb->animator = rowAnim;
  pb->refusedAnimator = refused;
  // These four lists run in parallel: one entry per row, in the order the rows are built. A row
  // built out of order would get an id that no longer matches its position in them.
  uic->powerUpBuyButton.push_back(buyButton);
  // The price is the label MakeButton created, read back as the button's first child. A child put
  // in front of it would break this lookup.
  uic->powerUpBuyButtonText.push_back(buy->transform().GetChild(0)->object().GetComponent<Text>());
  uic->powerUpValueText.push_back(lt);
  uic->powerupButtons.push_back(pb);
  return pb;
}

void BuildBonusText(Ui& ui, Transform* hudRoot, float showSeconds, UIController* uic) {
  Object* bonus = ui.Centered(hudRoot, "bonus", Vec2(0.f, 120.f), Vec2(900.f, 130.f));
  auto* bonusGroup = bonus->AddComponent<CanvasGroup>();
  // Invisible until the clip runs, and closed to touches, so the text never blocks the field
  // beneath it even while it shows.
  bonusGroup->alpha = 0.f;
  bonusGroup->blocksRaycasts = false;
  bonusGroup->interactable = false;
  auto* bonusAnim = bonus->AddComponent<Animator>();
  // The clip starts at full alpha and falls to 0, so it needs no separate step to hide the text
  // again.
  bonusAnim->clips.push_back(Fade("Show", 1.f, 0.f, showSeconds));
  uic->bonusMoneyTextAnimator = bonusAnim;
  uic->bonusMoneyText =
      ui.Label(&bonus->transform(), "bonus.text", "", ui.title, ui.pal.gold, TextAnchor::MiddleCenter, true);
}

// The layer fills the HUD and is built after the panel, so the coins pass over the panel on their
// way to the counter. The coin template must already be registered on the engine, which
// RegisterGameScenes does before it registers the scenes.
CoinSpawner* BuildCoinSpawner(Ui& ui, Transform* hudRoot) {
  Object* coins = ui.Fill(hudRoot, "coins");
  auto* spawner = coins->AddComponent<CoinSpawner>();
  spawner->coinPrefab = ui.scene.engine().FindTemplate(kCoinTemplate);
  return spawner;
}

BigBangController* BuildBigBangFlash(Ui& ui, Transform* hudRoot, const UpgradePanel& bands) {
  Object* flash = ui.Fill(hudRoot, "bigbang.flash");
  // The same colour as the cover in BuildReloadCover. The flash ends on it and the next scene
  // starts with it, so the two should change together or the switch of scenes will show.
  ui.Img(flash, kSquare, Color(1.f, 0.97f, 0.9f, 1.f), false)->coversBelow = true;
  auto* flashGroup = flash->AddComponent<CanvasGroup>();
  // The image itself is opaque, so this group alone keeps it from hiding the HUD until the clip
  // raises the alpha from 0 to 1 over 4.5 seconds.
  flashGroup->alpha = 0.f;
  flashGroup->blocksRaycasts = false;
  flashGroup->interactable = false;
  auto* flashAnim = flash->AddComponent<Animator>();
  flashAnim->clips.push_back(Fade("Run", 0.f, 1.f, 4.5f));
  auto* bigBang = flash->AddComponent<BigBangController>();
  bigBang->animator = flashAnim;
  bigBang->upperUI = bands.upperBand->GetComponent<UIRect>();
  bigBang->lowerUI = bands.lowerBand->GetComponent<UIRect>();
  return bigBang;
}

// The order follows what each piece needs: the top bar comes first for its coin, then the panel
// for its controller and bands, which the bonus text, the rewards and the flash use. BuildMain
// looks up components on the returned objects, so each must be the object that carries the
// component.
HudRefs BuildHud(Scene& scene, const GameData& data) {
  Ui ui(scene, data.hud);
  HudRefs refs;
  Object* root = scene.CreateObject("HUD");
  ui.RootCanvas(root, 0);
  Transform* rt = &root->transform();
  const TopBar top = BuildTopBar(ui, rt, data.hud, data.stages.stageIcons);
  refs.moneyText = top.moneyText;
  refs.universeNumber = top.universeNumber;
  const UpgradePanel panel = BuildUpgradePanel(ui, rt, data.hud, data.economy.upgrades, top.coin);
  refs.uiController = panel.panel;
  BuildBonusText(ui, rt, data.hud.bonusShowSeconds, panel.controller);
  BuildCoinSpawner(ui, rt);
  BuildBossBar(ui, rt, data.hud);
  root->AddComponent<TouchRipple>();
  auto* rewards = root->AddComponent<RewardTextLayout>();
  refs.rewards = rewards;
  rewards->topBar = top.bar->GetComponent<UIRect>();
  // The second rect is the panel's and not its band's: closing slides the panel while the band
  // stays, so the panel's rect tells where the rows really are.
  rewards->bottomBars = {panel.upperBand->GetComponent<UIRect>(), panel.panel->GetComponent<UIRect>()};
  refs.bigBang = &BuildBigBangFlash(ui, rt, panel)->object();

  TutorialController* tutorial = BuildTutorial(ui, panel.panel, top.bar);
  refs.tutorial = &tutorial->object();
  // Rewards keep clear of the tutorial's dialog.
  rewards->tutorial = tutorial;
  // The builders from here on make root objects of their own, stacked by sorting order: tutorial
  // 10, options 20, save code dialog 25, offline reward 30, save notice 35, diagnostics 40 and the
  // turn card 90, with the HUD at 0 beneath them.
  BuildOptionsScreen(ui, data.hud.texts, top.optionsOpen);
  BuildOfflineScreen(ui, data.hud.texts);
  BuildTurnScreen(ui, data.hud.texts.turnPhone);
  BuildSaveNotice(ui, data.hud.topBarHeight);
  BuildDiagnostics(ui);
  return refs;
}

}  // namespace eh::scenes
