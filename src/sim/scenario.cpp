/*
 * Turns scenario text into Commands, one for each line that holds more than a comment. Each line
 * is stripped, split into words and given to a LineParser, whose table picks a handler by the
 * first word; the handler fills the Command or leaves the reason that goes into the ParseError
 * with the line number. Syntax, ranges and names are checked here, while what depends on the
 * game's state is left to the runner. ReadScenarioOptions is a separate pass over the same text
 * for the option comments at its top, which ParseScenario drops.
 */
#include "sim/scenario.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "scenes/data_reader.h"

namespace eh::sim {

namespace {

// No '\n', since lines are split on it first; '\r' counts, so text with CRLF line ends parses the
// same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The line up to its first `#` outside double quotes.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A backslash inside quotes takes the next character with it, so `\"` does not end the quoted
    // part. SplitWords follows the same rule and the two must stay alike, or a `#` would be cut
    // where a word goes on.
    if (quoted && c == '\\' && i + 1 < line.size()) {
      ++i;
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (c == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool IsQuoted(const std::string& w) { return w.size() >= 2 && w.front() == '"' && w.back() == '"'; }

// A word without its quotes and escapes.
std::string Unquote(const std::string& w) {
  if (!IsQuoted(w)) return w;
  std::string out;
  for (size_t i = 1; i + 1 < w.size(); ++i) {
    // The bound keeps the closing quote from being taken as an escaped character. `\"` gives a
    // quote and `\n` a plain n: the word `"a\"b"` comes out as a"b.
    if (w[i] == '\\' && i + 2 < w.size()) ++i;
    out.push_back(w[i]);
  }
  return out;
}

}  // namespace

// Words keep their quotes and escapes, so that a handler can still tell a quoted argument from a
// plain one. A quote may open inside a word: `a"b c"d` is one word.
bool SplitWords(std::string_view line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i >= line.size()) break;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsSpace(line[i]))) {
      const char c = line[i];
      if (quoted && c == '\\' && i + 1 < line.size()) {
        word.push_back(c);
        word.push_back(line[i + 1]);
        i += 2;
        continue;
      }
      if (c == '"') quoted = !quoted;
      word.push_back(c);
      ++i;
    }
    if (quoted) {
      if (error) *error = "missing closing quote";
      return false;
    }
    words->push_back(std::move(word));
  }
  return true;
}

bool ParseInt64(std::string_view text, int64_t* out) {
  if (text.empty()) return false;
  // from_chars takes a minus but no plus. Text left over after the number, as in `12x`, and a
  // value outside 64 bits both fail, and *out is then left as it was.
  if (text.front() == '+') text.remove_prefix(1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  *out = v;
  return true;
}

bool ParseDouble(std::string_view text, double* out) {
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also reads `inf` and `nan`, which are refused here. It ignores the locale, so the
  // decimal separator is a point.
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Reads plain seconds (`90`) or numbers with units: `1h30m` is 1 * 3600 + 30 * 60 = 5400. With
// allowSign one leading sign is taken off first and applied at the end, so `-1d` gives -86400.
bool ParseDuration(std::string_view text, double* seconds, bool allowSign) {
  double sign = 1.0;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (!allowSign) return false;
    if (text.front() == '-') sign = -1.0;
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // A plain number is seconds.
  double plain = 0;
  // The sign test matters because ParseDouble would accept a second one: `--5` goes on to the unit
  // loop, which finds no digit and fails.
  if (text.front() != '+' && text.front() != '-' && ParseDouble(text, &plain)) {
    if (plain > kMaxDurationSeconds) return false;
    *seconds = sign * plain;
    return true;
  }
  double total = 0;
  char lastUnit = 0;
  const std::string_view order = "dhms";
  while (!text.empty()) {
    size_t n = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.')) ++n;
    if (n == 0 || n == text.size()) return false;
    double v = 0;
    if (!ParseDouble(text.substr(0, n), &v)) return false;
    const char unit = text[n];
    // Rank 0 is the largest unit, so ranks have to rise: h is 1 and m is 2, which passes `1h30m`,
    // while in `30m1h` the 1 after the 2 is refused.
    const size_t rank = order.find(unit);
    if (rank == std::string_view::npos) return false;
    // Units from the largest down, each at most once ("1h30m", not "30m1h").
    if (lastUnit != 0 && rank <= order.find(lastUnit)) return false;
    lastUnit = unit;
    const double scale = unit == 'd' ? 86400.0 : unit == 'h' ? 3600.0 : unit == 'm' ? 60.0 : 1.0;
    total += v * scale;
    text.remove_prefix(n + 1);
  }
  // Tested before the sign is applied, so the limit holds in both directions.
  if (!std::isfinite(total) || total > kMaxDurationSeconds) return false;
  *seconds = sign * total;
  return true;
}

bool ParseClock(std::string_view text, LocalDateTime* out) {
  return ParseDateTimeExact(text, "yyyy/MM/dd HH:mm", out);
}

nlohmann::ordered_json ParseValue(std::string_view text) {
  text = Trim(text);
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value. Such text
  // becomes a string: `Menu` needs no quotes, `12` is a number and `"12"` a string.
  nlohmann::ordered_json v = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
  if (v.is_discarded()) return nlohmann::ordered_json(std::string(text));
  return v;
}

const char* OpName(ExpectOp op) {
  switch (op) {
    case ExpectOp::Eq: return "==";
    case ExpectOp::Ne: return "!=";
    case ExpectOp::Lt: return "<";
    case ExpectOp::Le: return "<=";
    case ExpectOp::Gt: return ">";
    case ExpectOp::Ge: return ">=";
    case ExpectOp::Contains: return "contains";
    case ExpectOp::NotContains: return "!contains";
  }
  return "?";
}

namespace {

bool ParseOp(std::string_view w, ExpectOp* op) {
  static constexpr std::pair<std::string_view, ExpectOp> kOps[] = {
      {"==", ExpectOp::Eq}, {"!=", ExpectOp::Ne}, {"<", ExpectOp::Lt},      {"<=", ExpectOp::Le},
      {">", ExpectOp::Gt},  {">=", ExpectOp::Ge}, {"contains", ExpectOp::Contains},
      {"!contains", ExpectOp::NotContains}};
  for (const auto& [name, o] : kOps) {
    if (w == name) {
      *op = o;
      return true;
    }
  }
  return false;
}

// Parses one line into the Command it refers to. w, body and c are borrowed, so a parser must not
// outlive its line. w holds at least one word, because ParseScenario skips lines with an empty
// body.
struct LineParser {
  const std::vector<std::string>& w;
  std::string_view body;  // the line without its comment, trimmed
  Command& c;
  std::string error;

  // n includes the command word, so `wait 5` has 2. Handlers call this before Num and Seconds,
  // which index w without a check.
  bool Count(size_t n, const char* usage) {
    if (w.size() == n) return true;
    error = std::string("expected: ") + usage;
    return false;
  }
  bool Num(size_t i, double* out, const char* what) {
    if (ParseDouble(w[i], out)) return true;
    error = std::string("bad ") + what + " '" + w[i] + "'";
    return false;
  }
  bool Seconds(size_t i, double* out) {
    if (ParseDuration(w[i], out)) return true;
    error = "bad duration '" + w[i] + "' (seconds, or like 90s, 8h, 1h30m; at most 1000 days)";
    return false;
  }

  bool Frames(const std::string& /*name*/) {
    c.kind = CommandKind::Frames;
    if (!Count(2, "frames N")) return false;
    if (!ParseInt64(w[1], &c.integer) || c.integer < 0 || c.integer > 1'000'000'000) {
      error = "bad frame count '" + w[1] + "'";
      return false;
    }
    return true;
  }

  bool Wait(const std::string& /*name*/) {
    c.kind = CommandKind::Wait;
    return Count(2, "wait SECONDS") && Seconds(1, &c.num[0]);
  }

  bool Pointer(const std::string& name) {
    c.kind = name == "down" ? CommandKind::Down : name == "move" ? CommandKind::Move : CommandKind::Tap;
    return Count(3, (name + " X Y").c_str()) && Num(1, &c.num[0], "x") && Num(2, &c.num[1], "y");
  }

  bool Up(const std::string& /*name*/) {
    c.kind = CommandKind::Up;
    return Count(1, "up");
  }

  bool Swipe(const std::string& /*name*/) {
    c.kind = CommandKind::Swipe;
    // The slots are fixed by ExecInput: 0 and 1 the start, 2 and 3 the end, 4 the seconds. In
    // hold-world the seconds are in slot 2.
    return Count(6, "swipe X1 Y1 X2 Y2 SECONDS") && Num(1, &c.num[0], "x1") &&
           Num(2, &c.num[1], "y1") && Num(3, &c.num[2], "x2") && Num(4, &c.num[3], "y2") &&
           Seconds(5, &c.num[4]);
  }

  bool TapWorld(const std::string& /*name*/) {
    c.kind = CommandKind::TapWorld;
    // tap-world PATH: the x and z of a dumped object, read when the line runs.
    if (w.size() == 2) {
      // ExecInput takes a text that is not empty as a path, so the form with numbers leaves c.text
      // alone.
      c.text = w[1];
      return true;
    }
    return Count(3, "tap-world X Z, or tap-world PATH") && Num(1, &c.num[0], "x") &&
           Num(2, &c.num[1], "z");
  }

  bool HoldWorld(const std::string& /*name*/) {
    c.kind = CommandKind::HoldWorld;
    return Count(4, "hold-world X Z SECONDS") && Num(1, &c.num[0], "x") &&
           Num(2, &c.num[1], "z") && Seconds(3, &c.num[2]);
  }

  bool Press(const std::string& /*name*/) {
    c.kind = CommandKind::Press;
    if (!Count(2, "press NAME")) return false;
    c.text = Unquote(w[1]);
    return true;
  }

  bool Key(const std::string& /*name*/) {
    c.kind = CommandKind::Key;
    if (!Count(2, "key K")) return false;
    c.text = Unquote(w[1]);
    return true;
  }

  bool Lifecycle(const std::string& name) {
    c.kind = name == "pause"    ? CommandKind::Pause
             : name == "resume" ? CommandKind::Resume
             : name == "quit"   ? CommandKind::Quit
             : name == "start"  ? CommandKind::Start
                                : CommandKind::Dump;
    return Count(1, name.c_str());
  }

  bool Clock(const std::string& /*name*/) {
    if (!Count(2, "clock \"yyyy/MM/dd HH:mm\" or clock +DURATION")) return false;
    const std::string arg = Unquote(w[1]);
    // Only an unquoted sign makes a shift. `"+8h"` in quotes is read as a date and fails.
    if (!IsQuoted(w[1]) && !arg.empty() && (arg[0] == '+' || arg[0] == '-')) {
      c.kind = CommandKind::ClockShift;
      if (!ParseDuration(arg, &c.num[0], true)) {
        error = "bad duration '" + arg + "' (like +8h, +90m, -1d; at most 1000 days)";
        return false;
      }
      return true;
    }
    c.kind = CommandKind::ClockSet;
    if (!ParseClock(arg, &c.dateTime)) {
      error = "bad clock '" + arg + "' (expected \"yyyy/MM/dd HH:mm\")";
      return false;
    }
    return true;
  }

  bool Transfer(const std::string& name) {
    c.kind = name == "export" ? CommandKind::Export : name == "import" ? CommandKind::Import : CommandKind::Clipboard;
    if (name == "export" && w.size() == 1) return true;
    if (!Count(2, name == "export" ? "export [FILE]" : (name + " FILE").c_str())) return false;
    c.text = Unquote(w[1]);
    // For import and clipboard ExecSaveCode opens c.text as a file when this is 0; quotes around
    // an import's file name do not change that.
    c.integer = name == "clipboard" && IsQuoted(w[1]) ? 1 : 0;  // a quoted text, not a file
    return true;
  }

  bool Money(const std::string& /*name*/) {
    c.kind = CommandKind::Money;
    if (!Count(2, "money N")) return false;
    if (!ParseInt64(w[1], &c.integer)) {
      error = "bad amount '" + w[1] + "'";
      return false;
    }
    return true;
  }

  bool Store(const std::string& /*name*/) {
    if (w.size() >= 2 && w[1] == "remove") {
      c.kind = CommandKind::StoreRemove;
      if (!Count(3, "store remove KEY")) return false;
      c.text = Unquote(w[2]);
      return true;
    }
    if (w.size() >= 2 && w[1] == "set") {
      if (!Count(5, "store set KEY int|string VALUE")) return false;
      c.text = Unquote(w[2]);
      if (w[3] == "int") {
        c.kind = CommandKind::StoreSetInt;
        // The runner narrows the number to int, so a value outside 32 bits is refused here, not
        // cut.
        if (!ParseInt64(w[4], &c.integer) || c.integer < std::numeric_limits<int32_t>::min() ||
            c.integer > std::numeric_limits<int32_t>::max()) {
          error = "bad 32-bit integer '" + w[4] + "'";
          return false;
        }
        return true;
      }
      if (w[3] == "string") {
        c.kind = CommandKind::StoreSetString;
        c.value = Unquote(w[4]);
        return true;
      }
      error = "store set KEY int|string VALUE: type must be int or string, not '" + w[3] + "'";
      return false;
    }
    error = "expected: store set KEY int|string VALUE, or store remove KEY";
    return false;
  }

  bool Expect(const std::string& /*name*/) {
    c.kind = CommandKind::Expect;
    // A minimum, not an exact count: a JSON value with spaces, such as `{"x": 1}`, splits into
    // several words.
    if (w.size() < 4) {
      error = "expected: expect PATH OP VALUE";
      return false;
    }
    c.text = w[1];
    if (!ParseOp(w[2], &c.op)) {
      error = "unknown operator '" + w[2] + "' (==, !=, <, <=, >, >=, contains, !contains)";
      return false;
    }
    // The value is the rest of the line after the operator, as written.
    std::string_view rest = body;
    // Skips `expect`, the path and the operator. The value is then taken from body, because
    // joining the words would lose the spacing inside it.
    for (int skip = 0; skip < 3; ++skip) {
      while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
      while (!rest.empty() && !IsSpace(rest.front())) rest.remove_prefix(1);
    }
    c.value = ParseValue(rest);
    // Deeper values would overflow the stack when compared or printed.
    if (JsonDeeperThan(c.value, kMaxValueDepth)) {
      error = "the expected value nests deeper than " + std::to_string(kMaxValueDepth) + " levels";
      return false;
    }
    return true;
  }

  bool Bot(const std::string& /*name*/) {
    c.kind = CommandKind::Bot;
    if (!Count(3, "bot NAME DURATION")) return false;
    c.text = w[1];
    // A bot known only to MakeBot would be refused here, so a new name has to be added in both
    // places.
    if (c.text != "idle" && c.text != "tapper" && c.text != "greedy") {
      error = "unknown bot '" + c.text + "' (idle, tapper, greedy)";
      return false;
    }
    return Seconds(2, &c.num[0]);
  }

  bool Parse() {
    using Handler = bool (LineParser::*)(const std::string&);
    // A new command needs an entry here and a case in ScenarioRunner::Exec. Handlers shared by
    // several entries tell them apart by the name passed in.
    static constexpr std::pair<std::string_view, Handler> kCommands[] = {
        {"frames", &LineParser::Frames},
        {"wait", &LineParser::Wait},
        {"down", &LineParser::Pointer},
        {"move", &LineParser::Pointer},
        {"tap", &LineParser::Pointer},
        {"up", &LineParser::Up},
        {"swipe", &LineParser::Swipe},
        {"tap-world", &LineParser::TapWorld},
        {"hold-world", &LineParser::HoldWorld},
        {"press", &LineParser::Press},
        {"key", &LineParser::Key},
        {"pause", &LineParser::Lifecycle},
        {"resume", &LineParser::Lifecycle},
        {"quit", &LineParser::Lifecycle},
        {"start", &LineParser::Lifecycle},
        {"dump", &LineParser::Lifecycle},
        {"clock", &LineParser::Clock},
        {"export", &LineParser::Transfer},
        {"import", &LineParser::Transfer},
        {"clipboard", &LineParser::Transfer},
        {"money", &LineParser::Money},
        {"store", &LineParser::Store},
        {"expect", &LineParser::Expect},
        {"bot", &LineParser::Bot},
    };
    const std::string& name = w[0];
    for (const auto& [command, handler] : kCommands) {
      if (name == command) return (this->*handler)(name);
    }
    error = "unknown command '" + name + "'";
    return false;
  }
};

}  // namespace

// On failure `out` holds the commands before the bad line. Line numbers start at 1 and count blank
// and comment lines too.
bool ParseScenario(std::string_view text, std::vector<Command>* out, ParseError* error) {
  out->clear();
  int lineNo = 0;
  size_t pos = 0;
  std::vector<std::string> words;
  // A text that ends in a newline gives one more, empty line; the tests for end == text.size()
  // leave the loop there.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    const std::string_view body = Trim(StripComment(raw));
    if (body.empty()) {
      if (end == text.size()) break;
      continue;
    }
    std::string err;
    if (!SplitWords(body, &words, &err)) {
      *error = {lineNo, err};
      return false;
    }
    Command c;
    c.line = lineNo;
    c.source = std::string(body);
    LineParser p{words, body, c, {}};
    if (!p.Parse()) {
      *error = {lineNo, p.error};
      return false;
    }
    out->push_back(std::move(c));
    if (end == text.size()) break;
  }
  return true;
}

bool ReadScenarioOptions(std::string_view text, std::vector<std::string>* words, std::vector<int>* lines,
                         ParseError* error) {
  constexpr std::string_view kTag = "# options:";
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    // True when the line starts with the tag. This has to come before the StripComment test below,
    // to which such a line is empty.
    if (raw.rfind(kTag, 0) == 0) {
      std::vector<std::string> found;
      std::string err;
      if (!SplitWords(raw.substr(kTag.size()), &found, &err)) {
        *error = {lineNo, err};
        return false;
      }
      for (std::string& w : found) {
        if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
        words->push_back(std::move(w));
        lines->push_back(lineNo);
      }
      continue;
    }
    // Options come before the first command.
    if (!Trim(StripComment(raw)).empty()) break;
  }
  return true;
}

}  // namespace eh::sim
