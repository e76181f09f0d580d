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

  // The narrowest view the camera shows, as width over height: on a screen
  // narrower than this the view grows taller, so that it is never narrower
  // than this aspect's view of the same orthographic size; wider screens
  // show more at the sides. Touches and drawing both go through it.
  float referenceAspect = 9.f / 16.f;

  // Width over height of the screen the camera draws to.
  float aspect() const;
  // Half the view's (width, height): in world units for an orthographic camera,
  // at one unit in front for a perspective one.
  Vec2 ViewHalfExtents() const;
  // Ray from the near plane through a screen pixel (from the bottom-left corner).
  Ray ScreenPointToRay(Vec2 pixel) const;
  // World point under a screen pixel at `depth` world units in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 pixelAndDepth) const;
  // Screen pixel (x, y from the bottom-left) and depth of a world point.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // WorldToScreenPoint for many points while the camera and the screen stay as
  // they are: the camera's place and view are taken once (same results).
  class ScreenProjection {
   public:
    Vec3 operator()(const Vec3& world) const;
    // The same camera place, view and screen bit for bit: every point then
    // projects to the same pixels.
    bool SameAs(const ScreenProjection& other) const;

   private:
    friend class Camera;
    Vec3 position_, right_, up_, forward_;
    Vec2 half_, screen_;
    bool orthographic_ = true;
  };
  ScreenProjection Projection() const;
  // View and projection matrices for renderers (GL clip space, right-handed view).
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
};

}  // namespace eh
