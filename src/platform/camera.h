// Cameras: orthographic or perspective, mapping screen pixels to world rays and
// points. The game's camera looks straight down on the x-z plane from y = 1500.
#pragma once

#include "platform/physics.h"
#include "platform/scene.h"

namespace eh {

class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 100.f;  // half the view height in world units
  float fieldOfView = 60.f;        // vertical, degrees (perspective only)
  float nearClipPlane = 0.3f;
  float farClipPlane = 5000.f;
  Color backgroundColor{0.02f, 0.02f, 0.05f, 1.f};

  // Width over height of the screen the camera draws to.
  float aspect() const;
  // Ray from the near plane through a screen pixel (from the bottom-left corner).
  Ray ScreenPointToRay(Vec2 pixel) const;
  // World point under a screen pixel at `depth` world units in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 pixelAndDepth) const;
  // Screen pixel (x, y from the bottom-left) and depth of a world point.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // View and projection matrices for renderers (GL clip space, right-handed view).
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
};

}  // namespace eh
