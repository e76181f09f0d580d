// What the game asks of the program around it beyond frames, input and the
// store: the clipboard, a text offered as a file to keep, a text field over the
// game where the player can select or paste, and starting the game again.
// This base class is the headless one: a clipboard in memory, no files, no
// field. A back end overrides what its platform can do.
#pragma once

#include <string>

namespace eh {

class AppBridge {
 public:
  virtual ~AppBridge();

  // Puts `text` on the clipboard; false where the platform can't or may not.
  virtual bool CopyText(const std::string& text);
  // How the last copy CopyText took has ended. Most platforms copy at once; the
  // web page's Clipboard API answers later (pending until then) and may still
  // refuse, in which case the text is shown in the field to copy by hand.
  enum class CopyState { kCopied, kPending, kRefused };
  [[nodiscard]] virtual CopyState copyState() const { return CopyState::kCopied; }
  // The clipboard's text; "" when it is empty or can't be read.
  virtual std::string ClipboardText();

  // True when OfferFile can hand the player a file.
  [[nodiscard]] virtual bool canOfferFiles() const { return false; }
  // Offers `text` as a file named `fileName` for the player to keep; false
  // where the platform has no such thing.
  virtual bool OfferFile(const std::string& fileName, const std::string& text);

  // True when the platform can show a text field over the game.
  [[nodiscard]] virtual bool hasField() const { return false; }
  // Shows the field holding `text` (selected, when there is any); `readOnly`
  // for a text to copy, else the player may type or paste. False without a field.
  virtual bool OpenField(const std::string& text, bool readOnly);
  // What the field holds now; "" when it is closed.
  virtual std::string FieldText();
  virtual void CloseField();

  // Asks the program to start the game again from its first scene once the
  // current frame ends, on the store as it is then: no quit callbacks run.
  void RequestRestart() { restartRequested_ = true; }
  // True (once) when a restart was asked for.
  bool TakeRestartRequest();

 private:
  std::string clipboard_;
  bool restartRequested_ = false;
};

}  // namespace eh
