/*
 * Runs the dialog as a small state machine held in step_. Show makes each change of step but the
 * last, wiping body and status and hiding the action button, so callers fill those in after it. An
 * import goes through Import, Check and Replace: Check keeps the parsed entries in pending_, and
 * only Replace hands them to the store. Once that succeeds the step is Restarting, which Export,
 * Import and Close refuse to leave.
 */
#include "ui/save_transfer_screen.h"

#include "platform/app_bridge.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/singleton.h"
#include "state/save_transfer.h"

namespace eh {
namespace {

// The start and the end of a code: enough to tell two codes apart on screen.
std::string Abbreviated(const std::string& code) {
  constexpr size_t kHead = 22, kTail = 10;
  // The 3 is the length of the dots, so the short form is never longer than the code: 35
  // characters come back whole, 36 become 22 + 3 + 10 = 35.
  if (code.size() <= kHead + kTail + 3) return code;
  return code.substr(0, kHead) + "..." + code.substr(code.size() - kTail);
}

}  // namespace

void SaveTransferScreen::OnCreate() { ClaimSingleton(this); }

void SaveTransferScreen::OnDestroy() {
  // Only these two steps open the bridge's field.
  if (step_ == Step::Paste || step_ == Step::Export) {
    if (AppBridge* b = bridge()) b->CloseField();
  }
}

AppBridge* SaveTransferScreen::bridge() { return engine().services().bridge; }

void SaveTransferScreen::Export() {
  if (step_ == Step::Restarting) return;
  code_ = ExportPlayedSave(prefs(), engine().clock().Now());
  Show(Step::Export);
  const std::string summary = DescribeSave(SummarizeSave(prefs().Entries()), engine().device().decimalSeparator);
  if (body) body->text = Abbreviated(code_) + " (" + std::to_string(code_.size()) + " characters)\n" + summary;
  AppBridge* b = bridge();
  // The field is tried only when the copy isn't taken. A true here may still mean pending, so
  // copyAnswered_ is reset and OnFrame goes on asking.
  if (b && b->CopyText(code_)) {
    copyAnswered_ = false;
    ShowCopyState();
  } else if (b && b->OpenField(code_, true)) {
    SetStatus("Select the code above the game and copy it.", false);
  } else {
    SetStatus("The clipboard can't be reached here.", true);
  }
  if (b && b->canOfferFiles()) SetAction("SAVE FILE", actionColor);
  log().Info("save: exported a code of " + std::to_string(code_.size()) + " characters");
}

void SaveTransferScreen::OnFrame() {
  // The step test keeps a late answer from overwriting another step's status.
  if (step_ == Step::Export && !copyAnswered_) ShowCopyState();
}

// The clipboard's answer, once it has one (the web page's comes frames later).
void SaveTransferScreen::ShowCopyState() {
  AppBridge* b = bridge();
  // With no bridge the answer counts as refused, which also ends the polling.
  const AppBridge::CopyState state = b ? b->copyState() : AppBridge::CopyState::kRefused;
  copyAnswered_ = state != AppBridge::CopyState::kPending;
  switch (state) {
    case AppBridge::CopyState::kCopied: SetStatus("Copied to the clipboard: keep it somewhere safe.", false); break;
    case AppBridge::CopyState::kPending: SetStatus("Copying to the clipboard...", false); break;
    case AppBridge::CopyState::kRefused:
      SetStatus("Copy failed: select the code above the game and copy it.", true);
      break;
  }
}

void SaveTransferScreen::Import() {
  if (step_ == Step::Restarting) return;
  // Import can follow Confirm directly, and Show clears these only on closing.
  pending_.clear();
  Show(Step::Paste);
  // A save that isn't kept can't take an import: say so before any pasting.
  if (const std::string why = prefs().unsavedReason(); !why.empty()) {
    if (body) body->text = "Progress can't be saved here.";
    SetStatus(ImportRefusal(why), true);
    log().Info("save: import refused: " + why);
    // Leaves before SetAction, so the button Show has hidden stays hidden and CHECK isn't offered.
    return;
  }
  AppBridge* b = bridge();
  const bool field = b && b->OpenField("", false);
  // The field stands over the body, so the hint goes below it there.
  if (field) {
    SetStatus("Paste your save code into the field above, then press CHECK.", false);
  } else {
    if (body) body->text = "Copy your save code,\nthen press CHECK to read it\nfrom the clipboard.";
    SetStatus("Your current save is replaced only\nafter you confirm.", false);
  }
  SetAction("CHECK", actionColor);
}

void SaveTransferScreen::PressedAction() {
  switch (step_) {
    case Step::Export:
      if (AppBridge* b = bridge(); b && b->OfferFile(kFileName, code_ + "\n")) {
        SetStatus("The code was offered as the file\n" + std::string(kFileName) + ".", false);
      } else {
        SetStatus("No file can be offered here.", true);
      }
      break;
    case Step::Paste: Check(); break;
    case Step::Confirm: Replace(); break;
    default: break;
  }
}

void SaveTransferScreen::Check() {
  AppBridge* b = bridge();
  // An open field wins over the clipboard; with no bridge, empty text goes to ReadImportCode.
  const std::string text = !b ? std::string() : b->hasField() ? b->FieldText() : b->ClipboardText();
  std::string error;
  std::vector<PreferenceStore::Entry> entries;
  // A refused code leaves the step at Paste, so the player can try another.
  if (!ReadImportCode(text, &entries, &error)) {
    log().Info("save: import refused: " + error);
    SetStatus(error, true);
    return;
  }
  pending_ = std::move(entries);
  Show(Step::Confirm);
  if (body) {
    body->text = "This code holds\n" + DescribeSave(SummarizeSave(pending_), engine().device().decimalSeparator);
  }
  SetStatus("It replaces your current save.", false);
  SetAction("REPLACE", dangerColor);
}

void SaveTransferScreen::Replace() {
  std::string error;
  // On failure the step stays Confirm and pending_ is kept, so REPLACE can be pressed again.
  if (!ReplaceStore(prefs(), pending_, &error)) {
    SetStatus(error, true);
    return;
  }
  log().Info("save: imported a code; starting again");
  // Set without Show, so the summary and the button stay on screen, the button disabled.
  step_ = Step::Restarting;
  if (action) action->interactable = false;
  SetStatus("Imported. Starting again...", false);
  if (AppBridge* b = bridge()) b->RequestRestart();
}

void SaveTransferScreen::Close() {
  if (step_ == Step::Restarting) return;
  Show(Step::Closed);
}

void SaveTransferScreen::Show(Step step) {
  AppBridge* b = bridge();
  // Has to run before step_ changes, as it tests the step being left.
  if (b && (step_ == Step::Export || step_ == Step::Paste) && step != Step::Paste) b->CloseField();
  step_ = step;
  if (step == Step::Closed) pending_.clear();
  if (canvas) canvas->SetEnabled(step != Step::Closed);
  if (title) title->text = step == Step::Export ? "EXPORT SAVE" : "IMPORT SAVE";
  if (closeLabel) closeLabel->text = step == Step::Export ? "CLOSE" : "CANCEL";
  if (action) action->object().SetActive(false);
  if (closeRect) closeRect->anchoredPosition.x = 0.f;
  if (body) body->text.clear();
  SetStatus("", false);
}

void SaveTransferScreen::SetStatus(const std::string& text, bool isError) {
  if (!status) return;
  status->text = text;
  status->color = isError ? errorColor : textColor;
}

// Call it after Show, which hides the button and centres the close button; this brings the one
// back and moves the other aside.
void SaveTransferScreen::SetAction(const std::string& label, const Color& color) {
  if (!action) return;
  action->object().SetActive(true);
  action->interactable = true;
  action->normalColor = color;
  if (actionLabel) actionLabel->text = label;
  if (closeRect) closeRect->anchoredPosition.x = closeOffsetX;
}

}  // namespace eh
