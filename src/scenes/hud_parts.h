// The interface of "Main", one piece per function, drawn with a small kit of
// rect, image, label and button helpers on the 1080 x 1920 canvas. Each piece
// builds under the parent given and returns what the others (and the world's
// components) refer to; BuildHud calls them in order, a test may call only
// the ones it needs. Every button sits on an object named for the simulator
// ("buy.0", "panel.open", ...); decorations over buttons never take touches.
#pragma once

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/game_data.h"

namespace eh {

class BigBangController;
class BossHealthBar;
class CoinSpawner;
class OfflineRewardScreen;
class Options;
class PowerupButton;
class ProgressBarToNextStage;
class TutorialController;
class UIController;

namespace scenes {

// The sprite of layers that cover the screen edge to edge: a plain rectangle.
inline constexpr const char* kSquare = "";

// The drawing kit: the palette and font sizes of the interface data.
struct Ui {
  Scene& scene;
  Palette pal;
  float small, normal, large, title;

  Ui(Scene& s, const HudData& hud);

  Object* Rect(Transform* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
               Vec2 size);
  // A rect filling its parent, inset by `margin` on every side.
  Object* Fill(Transform* parent, const std::string& name, float margin = 0.f);
  Object* Centered(Transform* parent, const std::string& name, Vec2 pos, Vec2 size);
  Image* Img(Object* o, const std::string& sprite, const Color& color, bool raycast);
  Text* Label(Transform* parent, const std::string& name, const std::string& text, float size, const Color& color,
              TextAnchor align = TextAnchor::MiddleCenter, bool bold = false, float margin = 0.f);
  // A rounded button with a centred label named `name` + ".label" (unless given).
  Button* MakeButton(Object* o, const Color& color, const std::string& text, float fontSize,
                     const std::string& labelName = {});
  Canvas* RootCanvas(Object* o, int sorting);
};

AnimationClip Pop(const char* trigger, float peak, float duration);
AnimationClip Fade(const char* trigger, float from, float to, float duration);
AnimationClip Slide(const char* trigger, Vec2 from, Vec2 to, float duration);
// A sideways shake of the drawn element only (its rect and touches stay put).
AnimationClip Shake(const char* trigger, float amplitude, float duration);

// A dimmed full-screen modal with a centred, titled panel under `root`; returns the panel.
Object* Modal(Ui& ui, Object* root, const std::string& prefix, Vec2 panelSize, const std::string& title);

// The top bar under `hudRoot`: the money counter, the stage bar and the options button.
struct TopBar {
  Object* bar = nullptr;        // the bar itself
  Object* moneyText = nullptr;  // holds the Text that shows the money
  Object* coin = nullptr;       // where flying coins head
  Button* optionsOpen = nullptr;
  ProgressBarToNextStage* stageBar = nullptr;
  Text* universeNumber = nullptr;  // the number of the universe, set by UniverseLook
};
TopBar BuildTopBar(Ui& ui, Transform* hudRoot, const HudData& hud, const std::vector<std::string>& stageIcons);

// The universe badge of the top bar: `label` over the universe's number (returned).
Text* BuildUniverseBadge(Ui& ui, Transform* top, const std::string& label);

// The stage bar (its own canvas, so that the last stage can switch it off).
ProgressBarToNextStage* BuildStageBar(Ui& ui, Transform* top, const std::vector<std::string>& stageIcons,
                                      const std::string& label);

// The bar with the panel's open button (the Big Bang's upper band) and the
// upgrade panel, open at start (the lower band), with one row per upgrade and
// the boss fight's blocker. `coinTarget` is where the panel's coins fly.
struct UpgradePanel {
  Object* upperBand = nullptr;
  Object* lowerBand = nullptr;
  Object* panel = nullptr;  // holds the UIController
  UIController* controller = nullptr;
};
UpgradePanel BuildUpgradePanel(Ui& ui, Transform* hudRoot, const HudData& hud,
                               const std::vector<UpgradeData>& upgrades, Object* coinTarget);

// Row `index` of the panel: buy button ("buy.N", price "buy.N.price"), icon,
// name, level text ("buy.N.level") and progress bar; registered on `controller`.
PowerupButton* BuildUpgradeRow(Ui& ui, Transform* panel, int index, float rowHeight, const std::string& icon,
                               const UpgradeData& upgrade, UIController* controller);

// The bonus cash text, shown at once and fading out.
void BuildBonusText(Ui& ui, Transform* hudRoot, float showSeconds, UIController* controller);
// The boss's health bar under the top bar and the victory text at the top of the field.
BossHealthBar* BuildBossBar(Ui& ui, Transform* hudRoot, const HudData& hud);
// Flying coins are made under the coin spawner.
CoinSpawner* BuildCoinSpawner(Ui& ui, Transform* hudRoot);
// The Big Bang: a white flash over everything, and the two bands it slides away.
BigBangController* BuildBigBangFlash(Ui& ui, Transform* hudRoot, const UpgradePanel& bands);

// The screens over the HUD, each on its own root canvas.
// The tutorial; its hand follows the upgrade panel's slide when `panel` is given.
TutorialController* BuildTutorial(Ui& ui, Object* panel = nullptr, Object* topBar = nullptr);
// The options screen, opened by `openButton` (when there is one), with the
// save code's export and import buttons and their dialog.
Options* BuildOptionsScreen(Ui& ui, const HudTexts& texts, Button* openButton);
// The save code's heading and buttons on the options panel, and the dialog they open.
void BuildSaveTransfer(Ui& ui, Object* optionsPanel);
OfflineRewardScreen* BuildOfflineScreen(Ui& ui, const HudTexts& texts);
// While the store's saves don't reach storage: a notice under the top bar,
// for a few seconds, that progress can't be saved and why (nothing otherwise).
void BuildSaveNotice(Ui& ui, float topBarHeight);
// The frame counter of diagnostic builds (switched off).
void BuildDiagnostics(Ui& ui);
// The card a handheld device held sideways shows over everything.
void BuildTurnScreen(Ui& ui, const std::string& text);

}  // namespace scenes
}  // namespace eh
