#include "platform/prefs.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/log.h"

namespace eh {

// ---------------------------------------------------------------------------
// PreferenceStore

PreferenceStore::~PreferenceStore() = default;

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.isInt) return defaultValue;
  return it->second.intValue;
}

std::string PreferenceStore::GetString(const std::string& key,
                                       const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.isInt) return defaultValue;
  return it->second.stringValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  Value& v = values_[key];
  v.isInt = true;
  v.intValue = value;
  v.stringValue.clear();
  dirty_ = true;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  Value& v = values_[key];
  v.isInt = false;
  v.intValue = 0;
  v.stringValue = value;
  dirty_ = true;
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) != 0) dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
  lost_.clear();
}

bool PreferenceStore::MayHaveLost(const std::string& key) const {
  for (const LostKeys& l : lost_) {
    if ((l.openBelow || l.after < key) && (l.openAbove || key < l.before)) return true;
  }
  return false;
}

bool PreferenceStore::Save() {
  if (!Persist(SerializeStore(Entries()))) return false;
  dirty_ = false;
  return true;
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, v] : values_) out.push_back(Entry{key, v.isInt, v.intValue, v.stringValue});
  return out;
}

void PreferenceStore::Load(std::vector<Entry> entries, std::vector<LostKeys> lost) {
  values_.clear();
  lost_ = std::move(lost);
  for (Entry& e : entries) {
    Value& v = values_[e.key];
    v.isInt = e.isInt;
    v.intValue = e.isInt ? e.intValue : 0;
    v.stringValue = e.isInt ? std::string() : std::move(e.stringValue);
  }
}

void PreferenceStore::Warn(std::string_view text) const {
  if (log_ != nullptr) log_->Warning(text);
}

// ---------------------------------------------------------------------------
// MemoryStore

bool MemoryStore::Persist(const std::string& serialized) {
  if (failSaves_) {
    Warn("preference store: save failed (saves are set to fail)");
    return false;
  }
  savedText_ = serialized;
  ++saveCount_;
  return true;
}

// ---------------------------------------------------------------------------
// Text form
//
//   EHPREFS 1
//   i <key> <decimal> <crc>
//   s <key> <value> <crc>
//   CRC32 <crc of every byte before this line>
//
// Each entry line carries the CRC-32 of its text before the last space, so a
// damaged file still yields the lines that were not hit. Keys and values are
// escaped so that they hold no space, newline or other control byte: bytes
// 0x21-0x7E stand for themselves except '\', which is written "\\"; every other
// byte is written "\xHH" (lower-case hex).

namespace {

constexpr std::string_view kHeader = "EHPREFS 1";
constexpr std::string_view kHeaderPrefix = "EHPREFS ";
constexpr std::string_view kFooterPrefix = "CRC32 ";

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendEscaped(std::string& out, std::string_view raw) {
  for (char ch : raw) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\\') {
      out += "\\\\";
    } else if (b >= 0x21 && b <= 0x7E) {
      out += ch;
    } else {
      out += "\\x";
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 0xF];
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // upper case is never written, so it marks damage
}

bool Unescape(std::string_view in, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 0x21 || b > 0x7E) return false;
    if (b != '\\') {
      *out += in[i];
      continue;
    }
    if (i + 1 < in.size() && in[i + 1] == '\\') {
      *out += '\\';
      i += 1;
    } else if (i + 3 < in.size() && in[i + 1] == 'x') {
      const int hi = HexValue(in[i + 2]);
      const int lo = HexValue(in[i + 3]);
      if (hi < 0 || lo < 0) return false;
      const int value = hi * 16 + lo;
      // Printable bytes (the backslash too, written "\\") are never escaped:
      // an escape of one marks damage.
      if (value >= 0x21 && value <= 0x7E) return false;
      *out += static_cast<char>(value);
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

void AppendHex32(std::string& out, uint32_t v) {
  for (int shift = 28; shift >= 0; shift -= 4) out += kHexDigits[(v >> shift) & 0xF];
}

bool ParseHex32(std::string_view s, uint32_t* out) {
  if (s.size() != 8) return false;
  uint32_t v = 0;
  for (char c : s) {
    const int d = HexValue(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  *out = v;
  return true;
}

bool ParseInt32(std::string_view s, int* out) {
  if (s.empty() || s.size() > 11) return false;
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  // Only the form SerializeStore writes ("7", "-7", never "07" or "-0").
  if (s != std::to_string(v)) return false;
  *out = v;
  return true;
}

// One entry line without its newline. False when it does not check out.
bool ParseEntryLine(std::string_view line, PreferenceStore::Entry* out) {
  const std::size_t lastSpace = line.rfind(' ');
  if (lastSpace == std::string_view::npos) return false;
  const std::string_view body = line.substr(0, lastSpace);
  uint32_t crc = 0;
  if (!ParseHex32(line.substr(lastSpace + 1), &crc) || crc != Crc32(body)) return false;

  // body = "<type> <key> <value>"; escaped fields hold no spaces.
  if (body.size() < 3 || body[1] != ' ') return false;
  const char type = body[0];
  const std::string_view rest = body.substr(2);
  const std::size_t split = rest.find(' ');
  if (split == std::string_view::npos) return false;
  const std::string_view key = rest.substr(0, split);
  const std::string_view value = rest.substr(split + 1);
  if (value.find(' ') != std::string_view::npos) return false;

  if (!Unescape(key, &out->key)) return false;
  if (type == 'i') {
    out->isInt = true;
    out->stringValue.clear();
    return ParseInt32(value, &out->intValue);
  }
  if (type == 's') {
    out->isInt = false;
    out->intValue = 0;
    return Unescape(value, &out->stringValue);
  }
  return false;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string SerializeStore(const std::vector<PreferenceStore::Entry>& entries) {
  std::string out;
  out += kHeader;
  out += '\n';
  std::string line;
  for (const PreferenceStore::Entry& e : entries) {
    line.clear();
    line += e.isInt ? "i " : "s ";
    AppendEscaped(line, e.key);
    line += ' ';
    if (e.isInt) {
      line += std::to_string(e.intValue);
    } else {
      AppendEscaped(line, e.stringValue);
    }
    const uint32_t crc = Crc32(line);
    out += line;
    out += ' ';
    AppendHex32(out, crc);
    out += '\n';
  }
  const uint32_t total = Crc32(out);
  out += kFooterPrefix;
  AppendHex32(out, total);
  out += '\n';
  return out;
}

namespace {

// Reads a store's text line by line, keeping every entry whose line checks out
// and noting the gaps where damaged lines were dropped.
class StoreReader {
 public:
  explicit StoreReader(std::string_view text) : text_(text) {}

  ParseResult Read() {
    if (text_.empty()) {
      Problem("empty");
      result_.lost.push_back({});
      return std::move(result_);
    }
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text_.size()) {
      ++lineNumber;
      const std::size_t newline = text_.find('\n', pos);
      const bool complete = newline != std::string_view::npos;
      const std::size_t end = complete ? newline : text_.size();
      const std::string_view line = text_.substr(pos, end - pos);
      const std::size_t lineStart = pos;
      pos = complete ? newline + 1 : text_.size();
      if (!complete) Problem("truncated: last line has no newline");
      if (lineNumber == 1 && HeaderLine(line)) continue;
      if (sawFooter_) Problem("data after the checksum line");
      if (line.substr(0, kFooterPrefix.size()) == kFooterPrefix) {
        FooterLine(line, lineStart, lineNumber);
      } else {
        EntryLine(line, lineNumber);
      }
    }
    if (!sawFooter_) {
      Problem("missing checksum line");
      losing_ = true;  // the text was cut off: lines may have followed
    }
    CloseGap(nullptr);
    result_.entries.reserve(byKey_.size());
    for (auto& [key, entry] : byKey_) result_.entries.push_back(std::move(entry));
    result_.intact = result_.problem.empty();
    return std::move(result_);
  }

 private:
  // The first problem found is the one reported.
  void Problem(std::string what) {
    if (result_.problem.empty()) result_.problem = std::move(what);
  }

  // True when the first line was a version line (good or not) and is done with.
  bool HeaderLine(std::string_view line) {
    if (line == kHeader) return true;
    if (line.substr(0, kHeaderPrefix.size()) == kHeaderPrefix) {
      Problem("unsupported version line \"" + std::string(line.substr(0, 40)) + "\"");
      return true;
    }
    Problem("missing version line");
    return false;  // the first line may still be an entry
  }

  void FooterLine(std::string_view line, std::size_t lineStart, int lineNumber) {
    uint32_t stored = 0;
    if (!ParseHex32(line.substr(kFooterPrefix.size()), &stored)) {
      Problem("unreadable checksum line " + std::to_string(lineNumber));
    } else if (stored != Crc32(text_.substr(0, lineStart))) {
      Problem("checksum mismatch");
    }
    sawFooter_ = true;
  }

  void EntryLine(std::string_view line, int lineNumber) {
    PreferenceStore::Entry entry;
    if (!ParseEntryLine(line, &entry)) {
      Problem("damaged line " + std::to_string(lineNumber));
      losing_ = true;
      return;
    }
    if (byKey_.count(entry.key) != 0) {
      Problem("repeated key on line " + std::to_string(lineNumber));
    } else if (!byKey_.empty() && entry.key < byKey_.rbegin()->first) {
      // Entries are written sorted by key: a line out of order marks damage.
      Problem("key out of order on line " + std::to_string(lineNumber));
    }
    std::string key = entry.key;
    auto& slot = byKey_[key];
    slot = std::move(entry);
    CloseGap(&slot.key);
    lastGood_ = &slot.key;
  }

  // Records the keys lost between the last good line and `before` (nullptr:
  // the end of the text), if lines were dropped since.
  void CloseGap(const std::string* before) {
    if (!losing_) return;
    PreferenceStore::LostKeys gap;
    if (lastGood_ != nullptr) gap = {*lastGood_, false, {}, true};
    if (before != nullptr) {
      gap.before = *before;
      gap.openAbove = false;
    }
    result_.lost.push_back(std::move(gap));
    losing_ = false;
  }

  std::string_view text_;
  ParseResult result_;
  std::map<std::string, PreferenceStore::Entry> byKey_;
  const std::string* lastGood_ = nullptr;  // the last line that checked out
  bool losing_ = false;                    // lines were lost since lastGood_
  bool sawFooter_ = false;
};

}  // namespace

ParseResult ParseStore(std::string_view text) { return StoreReader(text).Read(); }

}  // namespace eh
