/*
 * Places objects in a tree of transforms. Each holds its pose relative to its parent, and world
 * values come from walking up to the root. Setting a world pose under a parent needs the inverse
 * of the parent's, which is cached beside a copy of the local values of the whole chain. The cache
 * is rebuilt when that copy no longer matches, so local fields can be written directly without
 * telling anyone.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine.h"

namespace eh {

// ---------------------------------------------------------------- transform

glm::mat4 Transform::LocalToWorld() const {
  glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition) * glm::mat4_cast(localRotation) *
                glm::scale(glm::mat4(1.f), localScale);
  return parent_ ? parent_->LocalToWorld() * m : m;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 p = localRotation * (local * localScale) + localPosition;
  return parent_ ? parent_->TransformPoint(p) : p;
}

namespace {

constexpr size_t kKeyFloats = 10;  // position 3, rotation 4, scale 3

void AppendKey(const Transform& t, std::vector<float>& key) {
  const float f[kKeyFloats] = {t.localPosition.x, t.localPosition.y, t.localPosition.z,
                               t.localRotation.w, t.localRotation.x, t.localRotation.y,
                               t.localRotation.z, t.localScale.x,    t.localScale.y,
                               t.localScale.z};
  key.insert(key.end(), f, f + kKeyFloats);
}

bool KeyMatches(const Transform& t, const float* key) {
  const float f[kKeyFloats] = {t.localPosition.x, t.localPosition.y, t.localPosition.z,
                               t.localRotation.w, t.localRotation.x, t.localRotation.y,
                               t.localRotation.z, t.localScale.x,    t.localScale.y,
                               t.localScale.z};
  // Compares bits: 0 and -0 differ, which costs no more than a rebuild, and an unchanged NaN still
  // matches.
  return std::memcmp(f, key, sizeof f) == 0;
}

}  // namespace

bool Transform::SpaceMatches(const SpaceCache& cache) const {
  size_t at = 0;
  for (const Transform* t = this; t; t = t->parent_, at += kKeyFloats) {
    if (at + kKeyFloats > cache.key.size() || !KeyMatches(*t, cache.key.data() + at)) return false;
  }
  // Catches a chain that got shorter: after losing two ancestors the key still holds 30 floats,
  // but `at` stops at 10.
  return at == cache.key.size();
}

const Transform::SpaceCache& Transform::Space() const {
  if (!space_) space_ = std::make_unique<SpaceCache>();
  SpaceCache& c = *space_;
  if (c.key.empty() || !SpaceMatches(c)) {
    c.key.clear();
    for (const Transform* t = this; t; t = t->parent_) AppendKey(*t, c.key);
    c.worldToLocal = glm::inverse(LocalToWorld());
    // Built from the quaternions and not from the matrix, so scale stays out of it.
    c.rotation = parent_ ? parent_->Space().rotation * localRotation : localRotation;
    c.inverseRotation = glm::inverse(c.rotation);
  }
  return c;
}

// Needs a parent. The w of 1 makes the translation in the matrix count.
void Transform::SetPositionUnderParent(const Vec3& world) {
  localPosition = Vec3(parent_->Space().worldToLocal * Vec4(world, 1.f));
}

void Transform::SetRotationUnderParent(const Quat& world) {
  localRotation = glm::normalize(parent_->Space().inverseRotation * world);
}

Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale : localScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  // World pose and active state depend on the old parent, so they are read before the links
  // change.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = object_->activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // The caches in ui.cpp hold canvases and rects found by walking up the parents, which this move
  // may change.
  object_->engine().InterfaceStructureChanged();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
    // World scale 6 under a parent scale of 2 gives 3; on an axis where the parent's is 0, the
    // world scale is taken as it is.
    localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  object_->PropagateActive(wasActive);
}

void Transform::RotateAroundUnderParent(const Vec3& point, const Quat& q) {
  Vec3 p = position();
  SetPositionUnderParent(point + q * (p - point));
  SetRotationUnderParent(glm::normalize(q * rotation()));
}

// The new turn is multiplied on the left, so `axis` is in world space.
void Transform::Rotate(const Vec3& axis, float degrees) {
  SetRotation(glm::normalize(AngleAxis(degrees, axis) * rotation()));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  float len = glm::length(dir);
  if (len < 1e-6f) return;
  dir /= len;
  Vec3 up = worldUp;
  // An `up` along `dir`, as when looking straight up, gives a cross product near zero that can't
  // be normalised. The limit is an angle of about 0.8 degrees.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // Basis with +z along dir and +y as near `up` as possible, in the world's
  // convention (x = y cross z as glm computes it for these coordinates).
  Vec3 x = glm::normalize(glm::cross(up, dir));
  Vec3 y = glm::cross(dir, x);
  glm::mat3 m(x, y, dir);
  SetRotation(glm::normalize(glm::quat_cast(m)));
}

}  // namespace eh
