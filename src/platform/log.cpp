/*
 * Stores log lines and trims old ones lazily. Add appends a line, echoes it and passes it to the
 * sink, letting the list approach twice kMaxLines; the reading methods trim to the cap first, so
 * callers never see more than that.
 */
#include "platform/log.h"

#include <cstdio>
#include <iterator>

namespace eh {

void Log::Info(std::string_view text) { Add(LogLevel::Info, text); }

void Log::Warning(std::string_view text) { Add(LogLevel::Warning, text); }

void Log::Add(LogLevel level, std::string_view text) {
  lines_.push_back(LogLine{level, std::string(text)});
  const LogLine& line = lines_.back();
  if (echoToStderr) {
    std::fprintf(stderr, "%s %s\n", level == LogLevel::Warning ? "[warning]" : "[info]",
                 line.text.c_str());
  }
  if (sink) sink(line);
  // At 20000 lines the oldest 10000 go in one erase. This waits until the sink has returned,
  // because line refers into lines_.
  if (lines_.size() >= 2 * kMaxLines) Trim();
}

void Log::Trim() const {
  if (lines_.size() <= kMaxLines) return;
  const auto drop = static_cast<std::ptrdiff_t>(lines_.size() - kMaxLines);
  lines_.erase(lines_.begin(), lines_.begin() + drop);
}

const std::vector<LogLine>& Log::lines() const {
  Trim();
  return lines_;
}

std::vector<LogLine> Log::TakeLines() {
  Trim();
  std::vector<LogLine> taken;
  taken.swap(lines_);
  return taken;
}

bool Log::Contains(std::string_view text) const {
  for (const LogLine& line : lines()) {
    if (line.text == text) return true;
  }
  return false;
}

std::size_t Log::WarningCount() const {
  std::size_t count = 0;
  for (const LogLine& line : lines()) {
    if (line.level == LogLevel::Warning) ++count;
  }
  return count;
}

}  // namespace eh
