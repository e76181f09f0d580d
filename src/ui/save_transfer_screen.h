// The save's export and import dialog, opened from the options screen.
// Export: the code of the whole save goes to the clipboard (or, where the
// clipboard is refused, at once or when it answers, into a field the player
// can select it from, and the dialog says the copy failed) and the
// dialog shows its beginning and end and what it holds; where the platform can
// offer files, a button hands the code over as a file too.
// Import: the player pastes a code (into the field over the game, or onto the
// clipboard where there is no field) and presses check; the dialog shows the
// code's money, levels and universe, or why the code can't be used. Confirming
// replaces the save whole, flushes it and asks the program to start the game
// again; until then nothing changes. Where the store's saves don't reach
// storage (another program holds the save, its folder can't be made) the
// import is refused at once, saying why: it would be gone at the next start.
#pragma once

#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eh {

class AppBridge;

class SaveTransferScreen : public Component {
 public:
  static inline Ref<SaveTransferScreen> instance;

  static constexpr const char* kFileName = "event-horizon-save.txt";

  Ref<Canvas> canvas;          // enabling it shows the dialog
  Ref<Text> title;             // "EXPORT SAVE" / "IMPORT SAVE"
  Ref<Text> body;              // the code, the summary or what to do
  Ref<Text> status;            // what happened; errors in errorColor
  Ref<Button> action;          // download, check or replace, by step
  Ref<Text> actionLabel;
  Ref<UIRect> closeRect;       // centred when the action button is hidden
  Ref<Text> closeLabel;        // "CLOSE" / "CANCEL"
  Color textColor{1.f};
  Color errorColor{1.f, 0.3f, 0.3f, 1.f};
  Color actionColor{0.2f, 0.7f, 0.4f, 1.f};
  Color dangerColor{0.9f, 0.25f, 0.3f, 1.f};
  float closeOffsetX = 210.f;  // the close button's x beside the action button

  void OnCreate() override;
  void OnDestroy() override;
  // Follows an export's copy until the clipboard has answered.
  void OnFrame() override;

  // options.export: copies the code of the save and shows it.
  void Export();
  // options.import: asks for a code.
  void Import();
  // The dialog's action button: the file download, the check or the replace.
  void PressedAction();
  // The dialog's close / cancel button: nothing changes.
  void Close();

  // What the dialog is at.
  enum class Step { Closed, Export, Paste, Confirm, Restarting };
  [[nodiscard]] Step step() const { return step_; }

 private:
  void Show(Step step);
  void ShowCopyState();
  void SetStatus(const std::string& text, bool isError);
  void SetAction(const std::string& label, const Color& color);
  void Check();
  void Replace();
  AppBridge* bridge();

  Step step_ = Step::Closed;
  std::string code_;                             // the exported code
  bool copyAnswered_ = true;                     // the clipboard has taken or refused it
  std::vector<PreferenceStore::Entry> pending_;  // the checked import
};

}  // namespace eh
