// The log: information and warning lines, kept in memory so tests can read
// them back, and optionally passed on to a sink or echoed to stderr.
// Needs nothing but the standard library; single-threaded.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eh {

enum class LogLevel { Info, Warning };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  // Most lines kept; older ones are dropped first so a long run stays bounded.
  static constexpr std::size_t kMaxLines = 10000;

  // Appends an information line (text is copied).
  void Info(std::string_view text);
  // Appends a warning line (text is copied).
  void Warning(std::string_view text);

  // Lines since construction or the last TakeLines(), oldest first, at most kMaxLines.
  // The reference stays valid until the next call that logs or takes lines.
  const std::vector<LogLine>& lines() const;
  // Hands over the kept lines and starts an empty list.
  std::vector<LogLine> TakeLines();
  // True when any kept line's text equals `text` exactly.
  [[nodiscard]] bool Contains(std::string_view text) const;
  // Number of kept warning lines.
  [[nodiscard]] std::size_t WarningCount() const;

  // Optional sink (e.g. stderr in the desktop build); called for every line as it is logged.
  std::function<void(const LogLine&)> sink;
  // Writes every line to stderr as "[info] text" / "[warning] text".
  bool echoToStderr = false;

 private:
  void Add(LogLevel level, std::string_view text);
  void Trim() const;

  // Grows up to twice the cap before trimming, so appending stays O(1) amortised.
  mutable std::vector<LogLine> lines_;
};

}  // namespace eh
