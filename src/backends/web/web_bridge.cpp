/*
 * Carries text between the game and the page through a clipboard request, a download link and a
 * textarea. CopyText stores the text and a pending state, then asks the browser; the promise later
 * calls one of the two exported functions at the end, which settles the state. Those are plain C
 * functions with no bridge object at hand, so the state they share with CopyText is file-wide.
 */
#include "backends/web/web_bridge.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdlib>

// (No backslashes in EM_JS bodies: they break emcc's metadata.)
EM_JS(void, eh_field_open, (const char* text, int readOnly), {
  let field = document.getElementById("ehfield");
  if (!field) {
    // Made once, then found again by its id on later opens.
    field = document.createElement("textarea");
    field.id = "ehfield";
    field.spellcheck = false;
    field.autocomplete = "off";
    field.setAttribute("autocapitalize", "off");
    field.setAttribute("aria-label", "Save code");
    document.body.appendChild(field);
  }
  field.value = UTF8ToString(text);
  field.readOnly = readOnly !== 0;
  field.placeholder = readOnly ? "" : "Paste your save code here";
  field.hidden = false;
  field.focus();
  if (field.value) field.select();
});

// Hides the field but leaves its text in place; eh_field_text therefore checks `hidden` and gives
// an empty text once it is closed.
EM_JS(void, eh_field_close, (), {
  const field = document.getElementById("ehfield");
  if (field) {
    field.hidden = true;
    field.blur();
  }
});

// The buffer comes from malloc and belongs to the caller. lengthBytesUTF8 leaves out the
// terminator, hence the 1 added: a lone "é" takes 2 bytes and needs 3.
EM_JS(char*, eh_field_text, (), {
  const field = document.getElementById("ehfield");
  const text = field && !field.hidden ? field.value : "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

// 1 when the Clipboard API took the request; its answer comes later: a
// refusal (no permission, no user gesture) shows the text in the field,
// selected, for the player to copy.
EM_JS(int, eh_clipboard_write, (const char* text), {
  const t = UTF8ToString(text);
  if (!window.isSecureContext || !navigator.clipboard || !navigator.clipboard.writeText) return 0;
  let request;
  try {
    // A throw here counts as not taken: 0 is returned and neither callback will run.
    request = navigator.clipboard.writeText(t);
  } catch (e) {
    return 0;
  }
  Promise.resolve(request).then(() => {
    window.ehCopied = t;
    _eh_web_copy_done();
  }, () => {
    _eh_web_copy_refused();
  });
  return 1;
});

// The link must be clicked while in the document, then goes at once; its blob URL stays for 10
// seconds so that the download can still read it.
EM_JS(void, eh_download, (const char* name, const char* text), {
  const blob = new Blob([UTF8ToString(text)], {type: "text/plain"});
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = UTF8ToString(name);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
});

namespace eh::web {
namespace {
std::string gLastCopy;  // shown in the field when the browser refuses the copy
AppBridge::CopyState gCopyState = AppBridge::CopyState::kCopied;
}  // namespace

bool WebBridge::CopyText(const std::string& text) {
  // Kept because a refusal arrives after this call has returned, when the caller's string may be
  // gone.
  gLastCopy = text;
  gCopyState = CopyState::kPending;
  if (eh_clipboard_write(text.c_str()) != 0) return true;
  gCopyState = CopyState::kRefused;
  return false;
}

AppBridge::CopyState WebBridge::copyState() const { return gCopyState; }

bool WebBridge::OfferFile(const std::string& fileName, const std::string& text) {
  eh_download(fileName.c_str(), text.c_str());
  return true;
}

bool WebBridge::OpenField(const std::string& text, bool readOnly) {
  eh_field_open(text.c_str(), readOnly ? 1 : 0);
  return true;
}

std::string WebBridge::FieldText() {
  char* text = eh_field_text();
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

void WebBridge::CloseField() { eh_field_close(); }

}  // namespace eh::web

// Called only from JavaScript, so without KEEPALIVE the linker could drop it.
extern "C" EMSCRIPTEN_KEEPALIVE void eh_web_copy_done() { eh::web::gCopyState = eh::AppBridge::CopyState::kCopied; }

extern "C" EMSCRIPTEN_KEEPALIVE void eh_web_copy_refused() {
  eh::web::gCopyState = eh::AppBridge::CopyState::kRefused;
  eh_field_open(eh::web::gLastCopy.c_str(), 1);
}
