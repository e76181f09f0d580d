// The screens over the heads-up display of "Main", each on its own root
// canvas: the tutorial, the options (with the save code's export and import)
// and the offline reward; the notice that progress can't be saved; the frame
// counter of diagnostic builds; the card asking to turn a sideways phone upright; and
// the cover of "BigBangReload".
#include <string>

#include "bigbang/big_bang_reloader.h"
#include "bigbang/universe_look.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "scenes/hud_parts.h"
#include "scenes/scene_data.h"
#include "services/fps_counter.h"
#include "state/offline_reward_screen.h"
#include "ui/options.h"
#include "ui/save_notice.h"
#include "ui/save_transfer_screen.h"
#include "ui/turn_screen.h"
#include "ui/tutorial_controller.h"
#include "ui/tutorial_layout.h"

namespace eh::scenes {

// The save's export and import: a heading and two buttons on the options
// panel, and the dialog they open (its own canvas over the options screen).
void BuildSaveTransfer(Ui& ui, Object* optPanel) {
  const Palette& pal = ui.pal;
  // Fits between the toggles and the close button of the 1040-high options panel. Measured from
  // its centre, the last toggle ends at -15, the heading covers -75 to -145, the two buttons -150
  // to -260, and the close button starts at -360.
  Object* heading = ui.Centered(&optPanel->transform(), "options.save.name", Vec2(0.f, -110.f), Vec2(780.f, 70.f));
  auto* ht = heading->AddComponent<Text>();
  ht->text = "Save code";
  ht->fontSize = ui.normal;
  ht->color = pal.textDim;
  // The two buttons are 360 wide and centred at -195 and 195, so they cover -375 to -15 and 15 to
  // 375, with 30 units between them.
  Object* exportObj = ui.Centered(&optPanel->transform(), "options.export", Vec2(-195.f, -205.f), Vec2(360.f, 110.f));
  Button* exportButton = ui.MakeButton(exportObj, pal.panelLight, "EXPORT", ui.large);
  Object* importObj = ui.Centered(&optPanel->transform(), "options.import", Vec2(195.f, -205.f), Vec2(360.f, 110.f));
  Button* importButton = ui.MakeButton(importObj, pal.panelLight, "IMPORT", ui.large);

  Object* root = ui.scene.CreateObject("SaveTransferScreen");
  // Order 25 lies between the options screen's 20, from which the dialog is opened, and the
  // offline reward's 30.
  Canvas* canvas = ui.RootCanvas(root, 25);
  canvas->SetEnabled(false);
  auto* screen = root->AddComponent<SaveTransferScreen>();
  // The title is empty because one dialog serves both export and import. Modal still creates the
  // title's Text as the panel's first child, which is where it is picked up just below.
  Object* panel = Modal(ui, root, "transfer", Vec2(920.f, 780.f), "");
  screen->canvas = canvas;
  screen->title = panel->transform().GetChild(0)->object().GetComponent<Text>();
  // Measured from the centre of the 780-high panel, the body covers 240 to -60, the status -75 to
  // -195 and the buttons -230 to -350, so a taller text area has to take its room from a
  // neighbour.
  screen->body = ui.Label(&ui.Centered(&panel->transform(), "transfer.body", Vec2(0.f, 90.f), Vec2(840.f, 300.f))
                               ->transform(),
                          "transfer.body.text", "", ui.normal, pal.text, TextAnchor::MiddleCenter, true);
  screen->status = ui.Label(&ui.Centered(&panel->transform(), "transfer.status", Vec2(0.f, -135.f), Vec2(840.f, 120.f))
                                 ->transform(),
                            "transfer.status.text", "", ui.small, pal.textDim);
  // The colours are stored on the screen because the drawing kit and its palette are local to the
  // building of the HUD, while the screen still needs them when it is used.
  screen->textColor = pal.textDim;
  screen->errorColor = pal.danger;
  screen->actionColor = pal.buy;
  screen->dangerColor = pal.danger;
  // The action stands left of the middle by the screen's own closeOffsetX, so its place follows
  // that field instead of a second number kept here.
  Object* actionObj = ui.Rect(&panel->transform(), "transfer.action", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                              Vec2(0.5f, 0.f), Vec2(-screen->closeOffsetX, 40.f), Vec2(400.f, 120.f));
  Button* action = ui.MakeButton(actionObj, pal.buy, "", ui.large);
  screen->action = action;
  screen->actionLabel = actionObj->transform().GetChild(0)->object().GetComponent<Text>();
  // Hidden only after its label has been fetched; the press handler is attached further down and
  // stays in place while the button is inactive.
  actionObj->SetActive(false);
  // With the action hidden, close stands alone in the middle. The screen is given its rect as well
  // as its label, so both can change when the action is shown beside it.
  Object* closeObj = ui.Rect(&panel->transform(), "transfer.close", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                             Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(400.f, 120.f));
  Button* close = ui.MakeButton(closeObj, pal.accent, "CLOSE", ui.large);
  screen->closeRect = closeObj->GetComponent<UIRect>();
  screen->closeLabel = closeObj->transform().GetChild(0)->object().GetComponent<Text>();

  // The export and import buttons belong to the options screen's objects and not to this dialog,
  // so their handlers hold a Ref and do nothing once the dialog's component is gone.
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

// The dialog and the hand get a frame each, both anchored to the bottom centre, because the layout
// moves the hand's frame while the dialog's stays put. Either argument may be null; the layout
// then goes without that rect.
TutorialController* BuildTutorial(Ui& ui, Object* panel, Object* topBar) {
  Scene& scene = ui.scene;
  const Palette& pal = ui.pal;
  Object* tut = scene.CreateObject("Tutorial");
  ui.RootCanvas(tut, 10);
  auto* tutGroup = tut->AddComponent<CanvasGroup>();
  // The root starts invisible and closed to touches, so the HUD beneath can be used although this
  // canvas is enabled and sorts above it.
  tutGroup->alpha = 0.f;
  tutGroup->interactable = false;
  tutGroup->blocksRaycasts = false;
  auto* tutorial = tut->AddComponent<TutorialController>();
  tutorial->tutorialCanvasGroup = tutGroup;
  // The dialog's places are on a reference-sized frame standing on the bottom
  // edge, as the panel does, so that its usual place, (0, -500), is just above
  // the open panel: clear of the panel's rows and buttons, of the boss fight's
  // banner over them, and of the middle of the field. The first step's dialog
  // stands there too, below where the first alien ships cross.
  Object* dialogFrame = ui.Rect(&tut->transform(), "tutorial.dialog.frame", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                                Vec2(0.5f, 0.f), Vec2(0.f, 272.f), Vec2(kCanvasWidth, kCanvasHeight));
  // The frame's centre is 272 + 960 = 1232 above the bottom edge, so -500 puts the dialog's centre
  // at 732 and the dialog itself between 652 and 812.
  Object* dialog =
      ui.Centered(&dialogFrame->transform(), "tutorial.dialog", Vec2(0.f, -500.f), Vec2(920.f, 160.f));
  // Not a touch target: a press on the dialog's background isn't stopped by this image.
  ui.Img(dialog, "rounded", pal.panel, false);
  tutorial->dialogRect = dialog->GetComponent<UIRect>();
  tutorial->dialogText = ui.Label(&dialog->transform(), "tutorial.text", "", ui.large, pal.text,
                                  TextAnchor::MiddleCenter, true, 16.f);
  // The fingertip is the hand's pivot, so its anchored position is where it
  // points; the layout turns the hand and places its frame.
  Object* frame = ui.Rect(&tut->transform(), "tutorial.frame", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                          Vec2(0.f), Vec2(kCanvasWidth, kCanvasHeight));
  // A pivot of (0.3, 1) on the 150-unit square is the point 45 units from the left on the top
  // edge. Another hand picture needs its own pivot, or it will point beside its target.
  Object* hand = ui.Rect(&frame->transform(), "tutorial.hand", Vec2(0.5f), Vec2(0.5f), Vec2(0.3f, 1.f), Vec2(0.f),
                         Vec2(150.f, 150.f));
  Image* handImage = ui.Img(hand, "hand", Color(1.f), false);
  hand->SetActive(false);
  tutorial->hand = hand->GetComponent<UIRect>();
  auto* layout = tut->AddComponent<TutorialLayout>();
  layout->hand = tutorial->hand;
  layout->handImage = handImage;
  layout->frame = frame->GetComponent<UIRect>();
  // The panel's rect is the one that slides when it opens and closes, so the layout can read its
  // current place from it.
  if (panel) layout->panel = panel->GetComponent<UIRect>();
  if (topBar) layout->topBar = topBar->GetComponent<UIRect>();
  // (-160, -840), the upgrade step's place, lands on the right part of the size
  // upgrade's buy button, beside its price.
  layout->lowFramePosition = Vec2(40.f, -22.5f);
  return tutorial;
}

// Opening and closing only switch the canvas on and off, so the objects and their handlers are
// built once and kept. The open button may be null, and the screen is then built without a way in
// from the HUD.
Options* BuildOptionsScreen(Ui& ui, const HudTexts& texts, Button* openButton) {
  Scene& scene = ui.scene;
  const Palette& pal = ui.pal;
  Object* opt = scene.CreateObject("OptionsScreen");
  Canvas* optCanvas = ui.RootCanvas(opt, 20);
  optCanvas->SetEnabled(false);
  auto* options = opt->AddComponent<Options>();
  Object* optPanel = Modal(ui, opt, "options", Vec2(860.f, 1040.f), texts.optionsTitle);
  struct Toggle {
    const char* id;
    const std::string& label;
    float y;
  };
  // The toggles are 130 apart and 110 high, which leaves 20 between them. The table holds
  // references to the labels, which is enough because it is used only within this call.
  const Toggle toggles[] = {
      {"quality", texts.quality, 300.f}, {"haptics", texts.haptics, 170.f}, {"sound", texts.sound, 40.f}};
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
    // The label starts empty; it shows the setting's value, and the Options component receives it
    // to write that value.
    Button* b = ui.MakeButton(btn, pal.accent, "", ui.large);
    Text* value = btn->transform().GetChild(0)->object().GetComponent<Text>();
    // The id decides which text field and which handler the button gets. The last branch takes
    // whatever is neither quality nor haptics, so a new toggle needs a branch of its own or it
    // will act as the sound button.
    if (std::string(tg.id) == "quality") {
      options->qualityText = value;
      b->onClick.push_back([o = Ref<Options>(options)] {
        if (o) o->PressedQualityButton();
      });
    } else if (std::string(tg.id) == "haptics") {
      options->hapticsText = value;
      b->onClick.push_back([o = Ref<Options>(options)] {
        if (o) o->PressedHapticsButton();
      });
    } else {
      options->soundText = value;
      b->onClick.push_back([o = Ref<Options>(options)] {
        if (o) o->PressedSoundButton();
      });
    }
  }
  BuildSaveTransfer(ui, optPanel);
  Object* optClose = ui.Rect(&optPanel->transform(), "options.close", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                             Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(420.f, 120.f));
  Button* optCloseButton = ui.MakeButton(optClose, pal.buy, texts.close, ui.large);
  if (openButton) {
    openButton->onClick.push_back([c = Ref<Canvas>(optCanvas)] {
      if (c) c->SetEnabled(true);
    });
  }
  // The handler needs just the canvas, so it holds a Ref to that and not to the Options component.
  optCloseButton->onClick.push_back([c = Ref<Canvas>(optCanvas)] {
    if (c) c->SetEnabled(false);
  });
  return options;
}

// Built hidden. The component is given the canvas so that it can show the screen itself, while the
// close button only hides it: paying out the reward is no part of that handler.
OfflineRewardScreen* BuildOfflineScreen(Ui& ui, const HudTexts& texts) {
  Scene& scene = ui.scene;
  const Palette& pal = ui.pal;
  Object* off = scene.CreateObject("OfflineScreen");
  Canvas* offCanvas = ui.RootCanvas(off, 30);
  offCanvas->SetEnabled(false);
  auto* offline = off->AddComponent<OfflineRewardScreen>();
  offline->canvas = offCanvas;
  // From the centre of the 760-high panel, the message covers 240 to 130, the coin 115 to -35, the
  // amount -45 to -175 and the close button -210 to -340.
  Object* offPanel = Modal(ui, off, "offline", Vec2(900.f, 760.f), texts.offlineTitle);
  Object* message = ui.Centered(&offPanel->transform(), "offline.message", Vec2(0.f, 185.f), Vec2(820.f, 110.f));
  auto* mt = message->AddComponent<Text>();
  mt->text = texts.offlineMessage;
  mt->fontSize = ui.normal;
  mt->color = pal.textDim;
  // The amount stands large under a big coin.
  ui.Img(ui.Centered(&offPanel->transform(), "offline.coin", Vec2(0.f, 40.f), Vec2(150.f, 150.f)), "coin", pal.gold,
         false);
  Object* offText = ui.Centered(&offPanel->transform(), "offline.text", Vec2(0.f, -110.f), Vec2(820.f, 130.f));
  auto* ot = offText->AddComponent<Text>();
  ot->text = texts.offline;
  // At 1.6 times the title size the amount needs its 130-high rect; a larger factor needs more
  // height there too.
  ot->fontSize = ui.title * 1.6f;
  ot->bold = true;
  ot->color = pal.gold;
  offline->text = ot;
  Object* offClose = ui.Rect(&offPanel->transform(), "offline.close", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                             Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(460.f, 130.f));
  Button* offCloseButton = ui.MakeButton(offClose, pal.buy, texts.offlineClose, ui.title);
  offCloseButton->onClick.push_back([c = Ref<Canvas>(offCanvas)] {
    if (c) c->SetEnabled(false);
  });
  return offline;
}

// The store is asked once, while the scene is being built. With no store, or an empty reason,
// nothing is created at all, so the usual case costs no canvas. A reason that arises later shows
// at the next build of the scene at the earliest.
void BuildSaveNotice(Ui& ui, float topBarHeight) {
  const PreferenceStore* store = ui.scene.engine().services().prefs;
  const std::string why = store ? store->unsavedReason() : std::string();
  if (why.empty()) return;
  Object* root = ui.scene.CreateObject("SaveNotice");
  Canvas* canvas = ui.RootCanvas(root, 35);
  auto* notice = root->AddComponent<SaveNotice>();
  notice->canvas = canvas;
  // Just under the top bar, over the field; it takes no touches.
  Object* box = ui.Rect(&root->transform(), "notice", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                        Vec2(0.f, -topBarHeight - 24.f), Vec2(1000.f, 190.f));
  // The offset is negative because it is measured down from the top edge: with a top bar of 240
  // the box covers 264 to 454. It carries the same safe-area flag as the bar, so both are placed
  // by the same rule.
  box->GetComponent<UIRect>()->inSafeArea = true;
  // The colour takes the panel's red, green and blue but sets its own alpha, so the notice stays
  // slightly see-through whatever alpha the palette gives the panel.
  ui.Img(box, "rounded", Color(ui.pal.panel.r, ui.pal.panel.g, ui.pal.panel.b, 0.92f), false);
  notice->text = ui.Label(&box->transform(), "notice.text", SaveNotice::Message(why), ui.small, ui.pal.danger,
                          TextAnchor::MiddleCenter, true, 24.f);
}

void BuildDiagnostics(Ui& ui) {
  Scene& scene = ui.scene;
  const Palette& pal = ui.pal;
  Object* diag = scene.CreateObject("Diagnostics");
  ui.RootCanvas(diag, 40);
  Object* fps = ui.Rect(&diag->transform(), "fps.text", Vec2(0.f, 0.f), Vec2(0.f, 0.f), Vec2(0.f, 0.f),
                        Vec2(20.f, 200.f), Vec2(300.f, 60.f));
  auto* ft = fps->AddComponent<Text>();
  ft->fontSize = ui.small;
  ft->color = pal.textDim;
  ft->alignment = TextAnchor::MiddleLeft;
  diag->AddComponent<FPSCounter>()->text = ft;
  // Here the whole object is inactive, unlike the screens that merely disable their canvas.
  // Turning the counter on therefore means activating the root.
  diag->SetActive(false);
}

void BuildTurnScreen(Ui& ui, const std::string& text) {
  Object* root = ui.scene.CreateObject("TurnScreen");
  Canvas* canvas = ui.RootCanvas(root, 90);
  // Just the canvas is off. The root stays active with TurnScreen on it, and the component is
  // given the canvas to switch when the card has to show.
  canvas->SetEnabled(false);
  root->AddComponent<TurnScreen>()->canvas = canvas;
  Object* cover = ui.Fill(&root->transform(), "turn.cover");
  // The alpha is forced to 1 and the image takes touches, so while the card shows, the game can be
  // neither seen nor pressed through it.
  ui.Img(cover, kSquare, Color(ui.pal.panel.r, ui.pal.panel.g, ui.pal.panel.b, 1.f), true)->coversBelow = true;
  Object* phone = ui.Centered(&cover->transform(), "turn.phone", Vec2(0.f, 330.f), Vec2(300.f, 520.f));
  ui.Img(phone, "rounded", ui.pal.accent, false);
  // The phone is two rounded rects: the 300 x 520 body and, 24 in from each side, a 252 x 472
  // screen in a lighter colour.
  ui.Img(ui.Fill(&phone->transform(), "turn.phone.screen", 24.f), "rounded", ui.pal.panelLight, false);
  // At 1800 this is far wider than the 1080-wide upright canvas, which suits a card meant for a
  // screen held sideways.
  Object* label = ui.Centered(&cover->transform(), "turn.text", Vec2(0.f, -180.f), Vec2(1800.f, 300.f));
  auto* t = label->AddComponent<Text>();
  t->text = text;
  t->fontSize = ui.title * 1.6f;
  t->bold = true;
  t->color = ui.pal.text;
}

// Takes the interface data directly and sets up each rect by hand instead of using the drawing
// kit. The cover and both texts hang under one root, so the root's group governs them together.
void BuildReloadCover(Scene& scene, const HudData& hud) {
  const Palette& pal = hud.palette;
  // The reloader and its cover survive into the fresh "Main" and fade there.
  Object* root = scene.CreateObject("BigBangReloader");
  root->AddComponent<UIRect>();
  // Order 100 is above the turn card's 90, the highest order used in "Main", so the cover still
  // lies on top after the new scene has been built beneath it.
  root->AddComponent<Canvas>()->sortingOrder = 100;
  auto* group = root->AddComponent<CanvasGroup>();
  // Opaque and blocking from the first frame: there is no fade in, because the flash has already
  // brought the screen to this colour.
  group->alpha = 1.f;
  group->blocksRaycasts = true;
  Object* cover = scene.CreateObject("reload.cover", &root->transform());
  auto* r = cover->AddComponent<UIRect>();
  // Anchors from corner to corner with a zero size delta make the cover exactly as large as the
  // root, whatever the screen's shape.
  r->anchorMin = Vec2(0.f);
  r->anchorMax = Vec2(1.f);
  r->sizeDelta = Vec2(0.f);
  auto* img = cover->AddComponent<Image>();
  img->sprite = kSquare;
  img->color = Color(1.f, 0.97f, 0.9f, 1.f);
  img->SetRaycastTarget(true);
  img->coversBelow = true;
  Object* label = scene.CreateObject("reload.text", &cover->transform());
  auto* lr = label->AddComponent<UIRect>();
  lr->sizeDelta = Vec2(1000.f, 200.f);
  auto* t = label->AddComponent<Text>();
  t->text = hud.texts.reload;
  t->fontSize = hud.fontSizes.title;
  t->bold = true;
  // The panel's alpha is replaced by 1, so the letters stay solid even if the palette's panel
  // colour is translucent.
  t->color = Color(pal.panel.r, pal.panel.g, pal.panel.b, 1.f);
  // Under the greeting, the number of the universe being born.
  Object* number = scene.CreateObject("reload.universe", &cover->transform());
  auto* nr = number->AddComponent<UIRect>();
  nr->anchoredPosition = Vec2(0.f, -170.f);
  nr->sizeDelta = Vec2(1000.f, 150.f);
  auto* nt = number->AddComponent<Text>();
  nt->fontSize = hud.fontSizes.title * 1.5f;
  nt->bold = true;
  // Each channel is cut to 0.8 of the accent, a darker shade that stands out better on the nearly
  // white cover; an accent channel of 0.5 becomes 0.4.
  nt->color = Color(pal.accent.r * 0.8f, pal.accent.g * 0.8f, pal.accent.b * 0.8f, 1.f);
  auto* look = root->AddComponent<UniverseLook>();
  look->label = nt;
  // The number's text isn't set here: UniverseLook receives the label and this prefix, whose
  // trailing space keeps the word and the number apart.
  look->prefix = hud.texts.universe + " ";
  // The reloader gets the root's group, so lowering that one alpha fades the cover, the greeting
  // and the number at the same pace.
  root->AddComponent<BigBangReloader>()->canvasGroup = group;
}

}  // namespace eh::scenes
