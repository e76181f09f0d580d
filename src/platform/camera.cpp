/*
 * Maps between screen pixels and world space for a camera, and builds the matrices that renderers
 * use. The camera's axes come from its transform and its view size from ViewHalfExtents, which the
 * pixel mappings and the projection matrix share, so that picking and drawing agree. Orthographic
 * and perspective cameras use the same formulas, except that in perspective the half extents grow
 * with depth.
 */
#include "platform/camera.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"

namespace eh {

namespace {

struct Frame {
  Vec3 position;
  Vec3 right;
  Vec3 up;
  Vec3 forward;
};

Frame CameraFrame(const Transform& t) {
  const Quat r = t.rotation();
  return {t.position(), r * Vec3(1, 0, 0), r * Vec3(0, 1, 0), r * Vec3(0, 0, 1)};
}

// A dimension of zero or less becomes 1, so that neither the aspect ratio nor the pixel mappings
// divide by zero.
Vec2 ScreenSize(const Camera& cam) {
  const Input& in = cam.engine().input();
  return {static_cast<float>(in.screenWidth() > 0 ? in.screenWidth() : 1),
          static_cast<float>(in.screenHeight() > 0 ? in.screenHeight() : 1)};
}

// Half extents of the view at one world unit in front of a perspective camera.
float TanHalfFov(const Camera& cam) { return std::tan(cam.fieldOfView * 0.5f * kDegToRad); }

}  // namespace

float Camera::aspect() const {
  const Vec2 s = ScreenSize(*this);
  return s.x / s.y;
}

Vec2 Camera::ViewHalfExtents() const {
  const float a = aspect();
  const float base = orthographic ? orthographicSize : TanHalfFov(*this);
  // With orthographicSize 100 and reference 0.5625, a screen of aspect 0.5 gets halfH = 100 *
  // 1.125 = 112.5 and half width 56.25, the same half width as at the reference aspect.
  const float halfH = a < referenceAspect ? base * (referenceAspect / a) : base;
  return {halfH * a, halfH};
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
  const Frame f = CameraFrame(transform());
  // Pixel 0 maps to -1 and the full screen size to +1 on each axis.
  const Vec2 ndc = pixel / ScreenSize(*this) * 2.f - 1.f;
  Ray ray;
  const Vec2 half = ViewHalfExtents();
  if (orthographic) {
    ray.origin = f.position + f.right * (ndc.x * half.x) + f.up * (ndc.y * half.y) + f.forward * nearClipPlane;
    ray.direction = f.forward;
  } else {
    // Left unnormalized until the origin is set: its forward part is exactly 1, so scaling by
    // nearClipPlane lands on the near plane even towards the corners.
    const Vec3 dir = f.forward + f.right * (ndc.x * half.x) + f.up * (ndc.y * half.y);
    ray.origin = f.position + dir * nearClipPlane;
    ray.direction = glm::normalize(dir);
  }
  return ray;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 pixelAndDepth) const {
  const Frame f = CameraFrame(transform());
  const Vec2 ndc = Vec2(pixelAndDepth) / ScreenSize(*this) * 2.f - 1.f;
  const float depth = pixelAndDepth.z;
  const Vec2 half = ViewHalfExtents();
  if (orthographic) {
    return f.position + f.right * (ndc.x * half.x) + f.up * (ndc.y * half.y) + f.forward * depth;
  }
  return f.position + (f.forward + f.right * (ndc.x * half.x) + f.up * (ndc.y * half.y)) * depth;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return Projection()(world); }

Camera::ScreenProjection Camera::Projection() const {
  const Frame f = CameraFrame(transform());
  ScreenProjection p;
  p.position_ = f.position;
  p.right_ = f.right;
  p.up_ = f.up;
  p.forward_ = f.forward;
  p.half_ = ViewHalfExtents();
  p.screen_ = ScreenSize(*this);
  p.orthographic_ = orthographic;
  return p;
}

Vec3 Camera::ScreenProjection::operator()(const Vec3& world) const {
  const Vec3 d = world - position_;
  const float depth = glm::dot(d, forward_);
  // Behind a perspective camera the depth is negative, which mirrors the pixel through the screen
  // centre; the returned z tells such points apart.
  Vec2 half = half_;
  if (!orthographic_) {
    // Points on the camera plane have no screen position; keep the division finite.
    half *= std::fabs(depth) > 1e-6f ? depth : 1e-6f;
  }
  const float halfW = half.x, halfH = half.y;
  const Vec2 ndc(glm::dot(d, right_) / halfW, glm::dot(d, up_) / halfH);
  const Vec2 pixel = (ndc + 1.f) * 0.5f * screen_;
  return {pixel.x, pixel.y, depth};
}

bool Camera::ScreenProjection::SameAs(const ScreenProjection& o) const {
  // Comparing bytes makes 0 and -0 differ, although == would call them equal.
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  return same(position_, o.position_) && same(right_, o.right_) && same(up_, o.up_) && same(forward_, o.forward_) &&
         same(half_, o.half_) && same(screen_, o.screen_) && orthographic_ == o.orthographic_;
}

glm::mat4 Camera::ViewMatrix() const {
  // The world is left-handed (camera looks along +z local); GL's eye space is
  // right-handed and looks along -z. Rows right, up, -forward map the camera's
  // axes onto GL's, so screen right stays the camera's right and nothing is
  // mirrored. The flip reverses triangle winding: renderers cull accordingly.
  const Frame f = CameraFrame(transform());
  const Vec3 back = -f.forward;
  glm::mat4 v(1.f);
  // glm indexes the column first, so each source line here fills one row.
  v[0][0] = f.right.x;  v[1][0] = f.right.y;  v[2][0] = f.right.z;
  v[0][1] = f.up.x;     v[1][1] = f.up.y;     v[2][1] = f.up.z;
  v[0][2] = back.x;     v[1][2] = back.y;     v[2][2] = back.z;
  // The last column cancels the rotated camera position, so the camera itself lands on the
  // eye-space origin.
  v[3][0] = -glm::dot(f.right, f.position);
  v[3][1] = -glm::dot(f.up, f.position);
  v[3][2] = -glm::dot(back, f.position);
  return v;
}

glm::mat4 Camera::ProjectionMatrix() const {
  const Vec2 half = ViewHalfExtents();
  if (orthographic) return glm::ortho(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
  const float a = aspect();
  // On narrow screens half.y is the tangent of the widened half angle, so atan recovers it: 60
  // degrees at aspect 0.5 against 0.5625 becomes about 66.
  const float fovY = a < referenceAspect ? 2.f * std::atan(half.y) : fieldOfView * kDegToRad;
  return glm::perspective(fovY, a, nearClipPlane, farClipPlane);
}

}  // namespace eh
