// horizon-sim's scenario parser. Never crashes or throws; a rejection names a
// line of the input and says why; every accepted command parses the same again
// from its own source text; numbers and durations that pass are finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "sim/scenario.h"

namespace {

// Counts newlines plus one, so empty text has one line and "a\n" has two; an error placed just
// after a final newline is therefore still in range.
int LineCount(std::string_view text) {
  int n = 1;
  for (char c : text) n += c == '\n' ? 1 : 0;
  return n;
}

// Leaves out line and source: the second parse sees only the command's own text, so its line
// number can differ from the one in the full scenario.
bool SameCommand(const eh::sim::Command& a, const eh::sim::Command& b) {
  if (a.kind != b.kind || a.integer != b.integer || a.text != b.text || a.op != b.op ||
      !(a.dateTime == b.dateTime) || a.value != b.value) {
    return false;
  }
  // Exact comparison is enough because both sides come from the same text, and the caller has
  // already ruled out NaN, which would never equal itself.
  for (int i = 0; i < 5; ++i) {
    if (a.num[i] != b.num[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<eh::sim::Command> commands;
  eh::sim::ParseError error;
  if (!eh::sim::ParseScenario(text, &commands, &error)) {
    FUZZ_CHECK(!error.message.empty(), "rejected without a message (line %d)", error.line);
    FUZZ_CHECK(error.line >= 1 && error.line <= LineCount(text), "error on line %d of %d",
               error.line, LineCount(text));
  } else {
    int lastLine = 0;
    for (const eh::sim::Command& c : commands) {
      FUZZ_CHECK(c.line > lastLine && c.line <= LineCount(text), "command on line %d", c.line);
      lastLine = c.line;
      for (double v : c.num) FUZZ_CHECK(std::isfinite(v), "non-finite number on line %d", c.line);
      if (c.kind == eh::sim::CommandKind::ClockSet) {
        FUZZ_CHECK(eh::IsValidDateTime(c.dateTime), "impossible clock on line %d", c.line);
      }
      std::vector<eh::sim::Command> again;
      eh::sim::ParseError againError;
      // The order matters: again[0] is read only once the parse succeeded and gave exactly one
      // command.
      FUZZ_CHECK(eh::sim::ParseScenario(c.source, &again, &againError) && again.size() == 1 &&
                     SameCommand(again[0], c),
                 "line %d (\"%s\") does not parse the same on its own", c.line, c.source.c_str());
    }
  }

  for (bool allowSign : {false, true}) {
    double seconds = 0;
    if (eh::sim::ParseDuration(text, &seconds, allowSign)) {
      FUZZ_CHECK(std::isfinite(seconds), "non-finite duration");
      // Written as a negated less-than, so zero passes, and negative zero too.
      FUZZ_CHECK(allowSign || !(seconds < 0), "negative duration without a sign");
    }
  }
  std::vector<std::string> words;
  std::string splitError;
  if (eh::sim::SplitWords(text, &words, &splitError)) {
    for (const std::string& w : words) FUZZ_CHECK(!w.empty(), "empty word");
  } else {
    FUZZ_CHECK(!splitError.empty(), "split failed without a message");
  }
  (void)eh::sim::ParseValue(text);
  return 0;
}
