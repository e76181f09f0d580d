/*
 * Builds the scenario text in memory from what happens around each frame. Frames without a key are
 * only counted, and Flush turns the count into one `frames N` line before the next command is
 * written, so that a replayed command meets the same frame. Finger and pause state is kept between
 * calls to decide which lines are due. After Finish the recording methods return without writing.
 */
#include "sim/recorder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eh::sim {
namespace {

// Shortest text that reads back to the same float.
std::string FloatText(float v) {
  // Nine significant digits bring back any finite float, so the last try succeeds at the latest;
  // 540.5 already does at six.
  char buf[32];
  for (int precision = 6; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ClockText(const LocalDateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return buf;
}

}  // namespace

// The option lines are comments to ParseScenario and input to ReadScenarioOptions, which stops at
// the first command, so they have to be written before anything else.
SessionRecorder::SessionRecorder(const RecordingHeader& h) {
  Line("# A session of Event Horizon recorded by " + h.program + "; replay it with horizon-sim FILE");
  Line("# or horizon --replay FILE. The options lines make the run repeatable.");
  Line("# options: --seed " + std::to_string(h.seed) + " --clock " + Quoted(ClockText(h.clock)) + " --screen " +
       std::to_string(h.screenWidth) + "x" + std::to_string(h.screenHeight) + " --fps " + std::to_string(h.fps));
  Line("# options: --memory-mb " + std::to_string(h.memoryMB) + " --separator " + Quoted(h.separator) +
       " --version " + Quoted(h.version));
  for (const auto& [path, value] : h.sets) Line("# options: --set " + Quoted(path + "=" + value));
  if (!h.saveCode.empty()) Line("# options: --save-code " + h.saveCode);
}

void SessionRecorder::Line(const std::string& line) {
  text_ += line;
  text_ += '\n';
}

void SessionRecorder::Flush() {
  if (pendingFrames_ > 0) Line("frames " + std::to_string(pendingFrames_));
  pendingFrames_ = 0;
}

// The frame itself is counted after its finger lines, so three idle frames and then a touch give
// `frames 3`, `down X Y`, and the touched frame opens the next count.
void SessionRecorder::Frame(const Input& input) {
  if (finished_) return;
  if (paused_) Resume();
  const Touch* finger = nullptr;
  for (const Touch& t : input.touches()) {
    if (t.fingerId == 0) finger = &t;
  }
  if (finger) {
    const std::string at = FloatText(finger->position.x) + " " + FloatText(finger->position.y);
    const bool moved = finger->position != fingerAt_;
    if (finger->phase == TouchPhase::Began) {
      Flush();
      // Lifted and put down again between two frames: the replay does the same.
      if (fingerDown_) Line("up");
      Line("down " + at);
      fingerDown_ = true;
    } else if (finger->phase == TouchPhase::Moved && fingerDown_) {
      Flush();
      Line("move " + at);
    } else if (finger->phase == TouchPhase::Ended && fingerDown_) {
      // A finger that moved and went up between two frames ends where it was last.
      Flush();
      if (moved) Line("move " + at);
      Line("up");
      fingerDown_ = false;
    } else if (finger->phase == TouchPhase::Canceled) {
      // A pause cancels every touch, in the replay too.
      fingerDown_ = false;
    }
    fingerAt_ = finger->position;
  }
  ++frames_;
  if (!input.keysDown().empty()) {
    // `key K` presses K and runs the frame; a second key in the same frame is not kept.
    Flush();
    Line("key " + Quoted(input.keysDown().front()));
    // The replayed `key` line runs this frame itself; counting it here as well would make the
    // replay one frame too long.
    return;
  }
  ++pendingFrames_;
}

void SessionRecorder::Pause() {
  if (finished_ || paused_) return;
  Flush();
  Line("pause");
  paused_ = true;
  // Left set, it would put an `up` before the first touch after the pause.
  fingerDown_ = false;
}

void SessionRecorder::Resume() {
  if (finished_ || !paused_) return;
  Flush();
  Line("resume");
  paused_ = false;
}

void SessionRecorder::ClockShift(double seconds) {
  if (finished_ || seconds == 0) return;
  Flush();
  char buf[48];
  // The forced sign makes the `clock` parser take the value as a shift, not a date: eight hours
  // become `clock +28800`. Seventeen digits bring back the same double.
  std::snprintf(buf, sizeof buf, "clock %+.17g", seconds);
  Line(buf);
}

void SessionRecorder::ClockSet(const LocalDateTime& t) {
  if (finished_) return;
  Flush();
  Line("clock " + Quoted(ClockText(t)));
}

void SessionRecorder::Finish(const std::string& finalDump) {
  if (finished_) return;
  Flush();
  Line("dump");
  Line("quit");
  if (!finalDump.empty()) Line("# final dump: " + finalDump);
  finished_ = true;
}

}  // namespace eh::sim
