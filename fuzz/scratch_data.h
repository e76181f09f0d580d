// The real scene data document, read once per process, for targets that set
// values in it: a working copy that each input changes through
// SetGameDataValue and that is put back, value by value, before the next one
// (copying the whole document for every input would cost more than the
// target's own work).
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "host/game_start.h"
#include "scenes/data_reader.h"
#include "scenes/scenes.h"

namespace fuzz {

class ScratchData {
 public:
  // The document as read from the assets folder.
  static const nlohmann::json& Pristine() {
    static const nlohmann::json doc = [] {
      nlohmann::json d;
      std::string error;
      FUZZ_CHECK(eh::ReadGameData(eh::DefaultAssetsDir(), &d, &error), "assets: %s", error.c_str());
      return d;
    }();
    return doc;
  }

  // The working copy, equal to Pristine() between inputs.
  static ScratchData& Get() {
    static ScratchData scratch;
    return scratch;
  }

  nlohmann::json& doc() { return work_; }

  // SetGameDataValue on the working copy, remembering what it replaced.
  bool Set(const std::string& path, const nlohmann::json& value, std::string* error) {
    const nlohmann::json* node = Find(path);
    nlohmann::json old = node ? *node : nlohmann::json();
    const bool set = eh::SetGameDataValue(work_, path, value, error);
    // Only an existing value is ever replaced, and the walk below finds the same one.
    FUZZ_CHECK(!set || node, "%s was set but does not resolve", path.c_str());
    if (set) replaced_.emplace_back(path, std::move(old));
    return set;
  }

  // Puts every replaced value back, newest first (a later value may have
  // replaced a container of an earlier one, so each path is walked again).
  void Restore() {
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
      nlohmann::json* node = Find(it->first);
      FUZZ_CHECK(node, "%s no longer resolves", it->first.c_str());
      *node = std::move(it->second);
    }
    replaced_.clear();
    // Now and then, the whole copy against the original: the walk-back is exact.
    if (++restores_ % 64 == 0) FUZZ_CHECK(work_ == Pristine(), "the working copy was not put back");
  }

 private:
  ScratchData() : work_(Pristine()) {}

  // The value a dotted path names, or null; the parts as SetGameDataValue
  // splits them (std::getline: a last empty part after a final dot is none).
  nlohmann::json* Find(const std::string& path) {
    std::vector<std::string> parts;
    for (std::size_t from = 0; from < path.size();) {
      const std::size_t dot = path.find('.', from);
      parts.push_back(path.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
      from = dot == std::string::npos ? path.size() : dot + 1;
    }
    if (parts.empty()) return nullptr;
    nlohmann::json* node = &work_;
    for (const std::string& part : parts) {
      const bool numeric = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
      if (node->is_array() && numeric) {
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
        if (ec != std::errc() || end != part.data() + part.size() || index >= node->size()) return nullptr;
        node = &(*node)[index];
      } else if (node->is_object() && node->contains(part)) {
        node = &(*node)[part];
      } else {
        return nullptr;
      }
    }
    return node;
  }

  nlohmann::json work_;
  std::vector<std::pair<std::string, nlohmann::json>> replaced_;
  unsigned restores_ = 0;
};

}  // namespace fuzz
