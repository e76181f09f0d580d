/*
 * Stands in for a platform with no services: copied text stays in memory, and file and field calls
 * report failure.
 */
#include "platform/app_bridge.h"

namespace eh {

AppBridge::~AppBridge() = default;

bool AppBridge::CopyText(const std::string& text) {
  clipboard_ = text;
  return true;
}

std::string AppBridge::ClipboardText() { return clipboard_; }

bool AppBridge::OfferFile(const std::string&, const std::string&) { return false; }

bool AppBridge::OpenField(const std::string&, bool) { return false; }

std::string AppBridge::FieldText() { return {}; }

void AppBridge::CloseField() {}

// Reading clears the flag, so several requests before one read give one restart.
bool AppBridge::TakeRestartRequest() {
  const bool asked = restartRequested_;
  restartRequested_ = false;
  return asked;
}

}  // namespace eh
