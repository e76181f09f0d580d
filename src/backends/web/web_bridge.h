// The web page's AppBridge: the Clipboard API where the page may use it (its
// answer comes later: a refused copy puts the text in the field instead,
// selected, and copyState() says so), a download for
// an offered file, and a text field over the canvas for selecting or pasting
// a text (#ehfield, made on first use).
#pragma once

#include <string>

#include "platform/app_bridge.h"

namespace eh::web {

class WebBridge : public AppBridge {
 public:
  bool CopyText(const std::string& text) override;
  [[nodiscard]] CopyState copyState() const override;
  std::string ClipboardText() override { return {}; }  // the web reads pastes from the field
  [[nodiscard]] bool canOfferFiles() const override { return true; }
  bool OfferFile(const std::string& fileName, const std::string& text) override;
  [[nodiscard]] bool hasField() const override { return true; }
  bool OpenField(const std::string& text, bool readOnly) override;
  std::string FieldText() override;
  void CloseField() override;
};

}  // namespace eh::web
