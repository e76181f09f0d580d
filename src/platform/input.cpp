/*
 * Answers key queries and turns raw finger events into per-frame touch phases. Down, Move, Up and
 * CancelAll only update stored finger states; Publish turns these into touches, clears the flags
 * it has reported and hands the list to Input. Events between two publishes therefore merge: two
 * moves give one touch whose delta spans both.
 */
#include "platform/input.h"

#include <algorithm>

namespace eh {

bool Input::GetKeyDown(std::string_view key) const {
  for (const auto& k : keysDown_) {
    if (k == key) return true;
  }
  return false;
}

void TouchTracker::Down(int fingerId, Vec2 position) {
  for (auto& f : fingers_) {
    if (f.id == fingerId) {
      if (!f.down) {
        f.down = true;
        f.began = true;
        f.ended = false;
        f.published = false;
        f.lastPublished = position;
      }
      f.position = position;
      return;
    }
  }
  fingers_.push_back(Finger{fingerId, position, position, true, true, false, false});
}

void TouchTracker::Move(int fingerId, Vec2 position) {
  for (auto& f : fingers_) {
    if (f.id == fingerId && f.down) f.position = position;
  }
}

void TouchTracker::Up(int fingerId) {
  for (auto& f : fingers_) {
    if (f.id == fingerId && f.down) {
      f.down = false;
      f.ended = true;
    }
  }
}

// Lifts the fingers that are down just as Up does, so they are published as Ended, not Canceled.
void TouchTracker::CancelAll() {
  for (auto& f : fingers_) {
    if (f.down) {
      f.down = false;
      f.ended = true;
    }
  }
}

bool TouchTracker::AnyDown() const {
  for (const auto& f : fingers_) {
    if (f.down) return true;
  }
  return false;
}

void TouchTracker::Publish(Input& input) {
  scratch_.clear();
  for (auto& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    // A finger not yet published has no earlier frame to measure from, so its delta is zero.
    t.deltaPosition = f.published ? f.position - f.lastPublished : Vec2(0.f);
    if (f.began) {
      // A finger that went down and up between two frames still shows as Began,
      // and ends in the following frame.
      t.phase = TouchPhase::Began;
      f.began = false;
      f.published = true;
      f.lastPublished = f.position;
      scratch_.push_back(t);
      continue;
    }
    if (f.ended) {
      t.phase = TouchPhase::Ended;
      f.ended = false;
      f.published = false;
      scratch_.push_back(t);
      continue;
    }
    if (!f.down) continue;
    t.phase = (t.deltaPosition.x != 0.f || t.deltaPosition.y != 0.f) ? TouchPhase::Moved
                                                                     : TouchPhase::Stationary;
    f.lastPublished = f.position;
    scratch_.push_back(t);
  }
  // After a quick tap's first publish, ended is still set, so the finger stays listed until the
  // next publish reports it.
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                [](const Finger& f) { return !f.down && !f.ended && !f.began; }),
                 fingers_.end());
  input.SetTouches(scratch_);
}

}  // namespace eh
