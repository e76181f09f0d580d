// What of the field the player can see and touch: the living obstacles and
// alien ships whose positions the camera puts inside the screen and outside
// every interface rectangle that takes touches (the top bar, an open panel and
// its bar, the options and save-transfer layers, the offline reward screen,
// the boss blocker...). The dump's `onScreen` flags and the run statistics'
// busy-field figure both come from here.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace eh {

class Alien;
class Camera;
class Engine;
class Obstacle;

// Screen rectangles (pixels from the bottom-left corner) of everything that
// takes touches now: visible raycast targets and enabled buttons on enabled
// canvases, outside canvas groups that let touches through.
void CollectBlockingRects(Engine& engine, std::vector<Vec4>* out);

// Whether a pixel lies inside a screen of `width` x `height` and outside every
// rectangle of `cover`.
bool ShowsPixel(Vec2 pixel, int width, int height, const std::vector<Vec4>& cover);

class FieldView {
 public:
  struct Entry {
    Obstacle* obstacle = nullptr;  // exactly one of the two is set
    Alien* alien = nullptr;
    bool alive = false;
    bool onScreen = false;  // alive or not: where its position is drawn
  };

  // One walk of the scene: the active obstacles and alien ships in scene
  // order, and the interface rectangles they are tested against (from the
  // scene's list of graphics and buttons).
  static FieldView Of(Engine& engine);

  [[nodiscard]] const std::vector<Entry>& obstacles() const { return obstacles_; }
  [[nodiscard]] const std::vector<Entry>& aliens() const { return aliens_; }
  // True when a living obstacle or alien ship is on screen.
  [[nodiscard]] bool AnyLivingOnScreen() const;

 private:
  std::vector<Entry> obstacles_;
  std::vector<Entry> aliens_;
};

}  // namespace eh
