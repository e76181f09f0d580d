// The preference store: 32-bit integers and strings by key, read with a default,
// written, tested, removed, and saved (flushed) to storage by a back end.
// Also the text form shared by the file and web stores: versioned, escaped,
// checksummed per line and as a whole, so a damaged copy loses as little as possible.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eh {

class Log;

// Integers and strings by key; single-threaded. Back ends implement Persist().
class PreferenceStore {
 public:
  struct Entry {
    std::string key;
    bool isInt = false;
    int intValue = 0;
    std::string stringValue;
  };
  // A stretch of the key order where a damaged text lost lines: any key k with
  // after < k < before (an open end has no bound) may have been among them.
  struct LostKeys {
    std::string after;
    bool openBelow = true;
    std::string before;
    bool openAbove = true;
  };

  virtual ~PreferenceStore();

  // Value under key; defaultValue when missing or when the key holds a string.
  [[nodiscard]] int GetInt(const std::string& key, int defaultValue = 0) const;
  // Value under key; defaultValue when missing or when the key holds an int.
  [[nodiscard]] std::string GetString(const std::string& key,
                                      const std::string& defaultValue = "") const;
  // Writes (or replaces, whatever its type) the value under key; marks the store dirty.
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  // True when key holds a value of either type.
  [[nodiscard]] bool HasKey(const std::string& key) const;
  // Removes key (no-op when missing).
  void DeleteKey(const std::string& key);
  // Removes every key (and forgets what a damaged load lost).
  void DeleteAll();
  // True when the text this store was loaded from was damaged where `key`
  // would have stood: the key may have been there and been lost. False after
  // an intact load, and for keys that the intact lines around the damage rule out.
  [[nodiscard]] bool MayHaveLost(const std::string& key) const;

  // Persists the contents; returns false (and a warning is logged) when that failed,
  // in which case the store stays dirty and the next Save tries again.
  bool Save();

  // Contents sorted by key, for dumps and tests.
  [[nodiscard]] std::vector<Entry> Entries() const;
  // Replaces the contents without marking the store dirty (a back end's load).
  // For repeated keys the last entry wins. `lost`: where the loaded text lost lines.
  void Load(std::vector<Entry> entries, std::vector<LostKeys> lost = {});

  // True when written since the last successful Save.
  [[nodiscard]] bool dirty() const { return dirty_; }
  // Where warnings go (may be null; not owned, must outlive the store).
  void SetLog(Log* log) { log_ = log; }
  [[nodiscard]] Log* log() const { return log_; }
  // Why what is written here will not outlast the program (its storage can't
  // be made, read or written, or another program holds it), one sentence naming
  // the cause; empty while saves reach storage, and for a store that is kept in
  // memory by design.
  [[nodiscard]] virtual std::string unsavedReason() const { return {}; }

 protected:
  // Writes the serialized form to storage; false on failure, after logging why
  // through Warn(). Called by Save() only.
  virtual bool Persist(const std::string& serialized) = 0;
  // Logs a warning when a log is set.
  void Warn(std::string_view text) const;
  void MarkDirty() { dirty_ = true; }

  Log* log_ = nullptr;

 private:
  struct Value {
    bool isInt = false;
    int intValue = 0;
    std::string stringValue;
  };
  std::map<std::string, Value> values_;
  std::vector<LostKeys> lost_;
  bool dirty_ = false;
};

// The headless store: keeps everything in memory; Save() keeps the serialized text.
class MemoryStore : public PreferenceStore {
 public:
  MemoryStore() = default;
  explicit MemoryStore(Log* log) { SetLog(log); }

  // Text of the last successful Save ("" before the first one).
  [[nodiscard]] const std::string& savedText() const { return savedText_; }
  // Number of successful Saves so far.
  [[nodiscard]] int saveCount() const { return saveCount_; }
  // While set, every Save fails with a warning (to exercise failure paths).
  void SetFailSaves(bool fail) { failSaves_ = fail; }

 protected:
  bool Persist(const std::string& serialized) override;

 private:
  std::string savedText_;
  int saveCount_ = 0;
  bool failSaves_ = false;
};

// Text form: "EHPREFS 1\n", one line per entry, "CRC32 xxxxxxxx\n" over all that came before.
// Keys and values may hold any bytes (newlines, NULs); they are escaped.
[[nodiscard]] std::string SerializeStore(const std::vector<PreferenceStore::Entry>& entries);

struct ParseResult {
  std::vector<PreferenceStore::Entry> entries;  // sorted by key
  bool intact = false;
  std::string problem;  // first problem found; empty when intact
  // Where damaged, missing or cut-off lines fall in the key order.
  std::vector<PreferenceStore::LostKeys> lost;
};

// Never throws or crashes on any input. When the version, a line or the checksum is
// wrong, `intact` is false, `entries` holds the lines that still check out and
// `lost` brackets every line that did not (an empty text loses everything).
[[nodiscard]] ParseResult ParseStore(std::string_view text);

// CRC-32 (IEEE 802.3, as in zlib) of the bytes.
[[nodiscard]] uint32_t Crc32(std::string_view bytes);

}  // namespace eh
