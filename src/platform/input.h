// Touch and key input of the current frame, published by the back end before
// the frame runs. Positions are pixels from the bottom-left corner of the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace eh {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.f};       // pixels from the bottom-left corner
  Vec2 deltaPosition{0.f};  // pixels moved since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
  const std::vector<Touch>& touches() const { return touches_; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // Insets of the screen's safe area in pixels (left, bottom, right, top): the
  // edges a notch, a status bar or rounded corners may hide.
  Vec4 safeArea() const { return safeArea_; }
  // True in the frame the key went down. Keys are named by their character ("t")
  // or by a name ("escape").
  bool GetKeyDown(std::string_view key) const;
  // The keys that went down this frame, in order.
  const std::vector<std::string>& keysDown() const { return keysDown_; }

  // Back end side: replace this frame's touches and keys.
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  void SetSafeArea(Vec4 insets) { safeArea_ = insets; }
  void SetTouches(const std::vector<Touch>& touches) { touches_ = touches; }
  void ClearKeys() { keysDown_.clear(); }
  void PressKey(std::string key) { keysDown_.push_back(std::move(key)); }

 private:
  std::vector<Touch> touches_;
  std::vector<std::string> keysDown_;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  Vec4 safeArea_{0.f};
};

// Tracks finger 0 (or any fingers) from "down/up" events into per-frame phases.
// Back ends and the simulator feed raw finger states; Next() yields the frame's touches.
class TouchTracker {
 public:
  void Down(int fingerId, Vec2 position);
  void Move(int fingerId, Vec2 position);
  void Up(int fingerId);
  void CancelAll();
  // Publishes this frame's touches into `input` and advances phases.
  void Publish(Input& input);
  bool AnyDown() const;

 private:
  struct Finger {
    int id;
    Vec2 position;
    Vec2 lastPublished;
    bool down;        // finger currently on the screen
    bool began;       // went down since the last publish
    bool ended;       // went up since the last publish
    bool published;   // has been published at least once while down
  };
  std::vector<Finger> fingers_;
  std::vector<Touch> scratch_;
};

}  // namespace eh
