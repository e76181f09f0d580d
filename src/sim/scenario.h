// Scenario files for horizon-sim: one command a line, `#` starts a comment
// (outside double quotes). Parsing checks every line up front, so a scenario
// with a typo fails before anything runs. The command set is documented in
// docs/horizon-sim.md and printed by `horizon-sim --help`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device.h"

namespace eh::sim {

enum class CommandKind {
  Frames,       // frames N
  Wait,         // wait SECONDS | wait DURATION
  Down,         // down X Y
  Move,         // move X Y
  Up,           // up
  Tap,          // tap X Y
  Swipe,        // swipe X1 Y1 X2 Y2 SECONDS
  TapWorld,     // tap-world X Z | tap-world PATH (text holds the path)
  HoldWorld,    // hold-world X Z SECONDS
  Press,        // press NAME
  Key,          // key K
  Pause,        // pause
  Resume,       // resume
  Quit,         // quit
  Start,        // start
  ClockSet,     // clock "yyyy/MM/dd HH:mm"
  ClockShift,   // clock +DURATION | clock -DURATION
  Money,        // money N
  StoreSetInt,  // store set KEY int VALUE
  StoreSetString,  // store set KEY string VALUE
  StoreRemove,  // store remove KEY
  Dump,         // dump
  Expect,       // expect PATH OP VALUE
  Bot,          // bot NAME DURATION
  Export,       // export [FILE]: the save code into FILE, or printed
  Import,       // import FILE: the save code in FILE replaces the save
  Clipboard,    // clipboard FILE | clipboard "TEXT": the clipboard holds FILE's text, or TEXT
};

enum class ExpectOp { Eq, Ne, Lt, Le, Gt, Ge, Contains, NotContains };

struct Command {
  CommandKind kind = CommandKind::Frames;
  int line = 0;           // 1-based line in the scenario
  std::string source;     // the line as written, without its comment
  double num[5] = {0, 0, 0, 0, 0};  // coordinates, seconds
  int64_t integer = 0;    // frames, money, store int values
  std::string text;       // names, keys, paths, store string values
  LocalDateTime dateTime;  // clock "..."
  ExpectOp op = ExpectOp::Eq;
  nlohmann::ordered_json value;  // expected value
};

struct ParseError {
  int line = 0;
  std::string message;
};

// Splits a line into words. Double-quoted words may hold spaces and `#`;
// inside quotes \" and \\ stand for " and \. The quotes are kept on the word
// (so a caller can tell "12" from 12). False with a message on an open quote.
bool SplitWords(std::string_view line, std::vector<std::string>* words, std::string* error);

// Durations: a plain number of seconds ("90", "1.5") or numbers with units
// s, m, h, d in any combination ("8h", "90m", "1h30m", "2.5s"). A leading '+'
// or '-' is allowed when `allowSign` is set. False on anything else, on a
// negative result without a sign, on a non-finite value, or beyond
// kMaxDurationSeconds either way.
bool ParseDuration(std::string_view text, double* seconds, bool allowSign = false);
// 1000 days: longer runs and clock jumps are typing mistakes, and beyond them
// the calendar arithmetic would overflow.
inline constexpr double kMaxDurationSeconds = 1000.0 * 86400.0;

// "yyyy/MM/dd HH:mm" (a valid date and time) into `out`.
bool ParseClock(std::string_view text, LocalDateTime* out);

// Strict numbers: the whole text must be the number.
bool ParseInt64(std::string_view text, int64_t* out);
bool ParseDouble(std::string_view text, double* out);

// An expected value: JSON (numbers, "strings", true, false, null, arrays,
// objects); anything that is not JSON is taken as a bare string.
nlohmann::ordered_json ParseValue(std::string_view text);

// Parses a whole scenario. On the first bad line returns false with its
// number and a reason.
bool ParseScenario(std::string_view text, std::vector<Command>* out, ParseError* error);

// Options a scenario carries for itself (a recorded session does): comment
// lines "# options: --seed 5 --clock \"2025/01/01 12:00\"" before the first
// command, their words in order (quotes removed). `lines` gets each word's
// line number. False with the line on an open quote.
bool ReadScenarioOptions(std::string_view text, std::vector<std::string>* words, std::vector<int>* lines,
                         ParseError* error);

const char* OpName(ExpectOp op);

}  // namespace eh::sim
