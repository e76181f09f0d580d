// Records a played session as a horizon-sim scenario: the options that make
// the run repeatable (seed, start clock, screen, frame rate, device facts, the
// store at the start as a save code, scene-data overrides), then every change
// of finger 0 and every key with the frame it came in, pauses and resumes, the
// clock's jumps while paused, and at the end a dump and a quit. horizon-sim
// replays the text to the same state: its last dump equals the one the
// recording program writes beside the file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/input.h"

namespace eh::sim {

struct RecordingHeader {
  std::string program;  // "horizon 1.0.0": who recorded
  uint64_t seed = 0;
  LocalDateTime clock;  // the wall clock at the start, to the minute
  int screenWidth = 0, screenHeight = 0;
  int fps = 60;
  int memoryMB = 4096;
  std::string separator = ".";
  std::string version;
  std::string saveCode;  // the store at the start; empty: an empty store
  std::vector<std::pair<std::string, std::string>> sets;  // --set PATH=JSON, in order
};

class SessionRecorder {
 public:
  explicit SessionRecorder(const RecordingHeader& header);

  // A frame is about to run with this input (after the back end published it).
  void Frame(const Input& input);
  // The application went to the background / came back.
  void Pause();
  void Resume();
  // The wall clock jumped by `seconds` (only while paused in a real session).
  void ClockShift(double seconds);
  void ClockSet(const LocalDateTime& t);
  // The session ends: a dump, then the application quits. `finalDump`, when
  // given, is kept as a last comment line, so the file says what it replays to.
  void Finish(const std::string& finalDump = {});
  [[nodiscard]] bool finished() const { return finished_; }

  // The scenario text so far.
  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] int64_t frames() const { return frames_; }

 private:
  void Flush();
  void Line(const std::string& line);

  std::string text_;
  int64_t pendingFrames_ = 0;
  int64_t frames_ = 0;
  bool fingerDown_ = false;
  Vec2 fingerAt_{0.f};
  bool paused_ = false;
  bool finished_ = false;
};

}  // namespace eh::sim
