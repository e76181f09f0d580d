// The save code: the whole preference store as one line of text a player can
// copy through chat or e-mail and paste on another device.
//   EHSAVE1.<store text in base64url, no padding>.<CRC-32 of the middle part, 8 hex digits>
// The middle part is the store's own checksummed text form, so a code holds
// exactly what the store holds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs.h"

namespace eh {

inline constexpr int kSaveCodeVersion = 1;

// The code for these entries (any order).
[[nodiscard]] std::string EncodeSaveCode(const std::vector<PreferenceStore::Entry>& entries);

// Says whether an entry may be imported; false with the reason (unknown key,
// wrong type).
using SaveEntryCheck = std::function<bool(const PreferenceStore::Entry&, std::string* why)>;

// Reads a code back. Spaces and line breaks a mail program may add are ignored.
// False with one clear sentence when the code is damaged or cut off, belongs to
// another game, comes from a newer version, or holds what this game can't read.
bool DecodeSaveCode(std::string_view code, const SaveEntryCheck& check,
                    std::vector<PreferenceStore::Entry>* out, std::string* error);

// base64url without padding, and back (false on a character outside the alphabet
// or an impossible length).
[[nodiscard]] std::string Base64UrlEncode(std::string_view bytes);
bool Base64UrlDecode(std::string_view text, std::string* out);

}  // namespace eh
