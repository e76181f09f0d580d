#include "platform/scene.h"

#include <algorithm>
#include <cassert>

#include "platform/engine.h"
#include "platform/prefs.h"

namespace eh {

// ---------------------------------------------------------------- slot table

namespace detail {

SlotTable& SlotTable::Get() {
  static SlotTable table;
  return table;
}

uint32_t SlotTable::Acquire(void* ptr, uint32_t* generation) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[index].ptr = ptr;
  *generation = slots_[index].generation;
  return index;
}

void SlotTable::Release(uint32_t index) {
  Slot& s = slots_[index];
  s.ptr = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 marks an empty handle
  free_.push_back(index);
}

namespace {
constexpr size_t kPoolClassBytes = 16;
constexpr size_t kPoolMaxBytes = 1024;
constexpr size_t kPoolChunkBytes = 256 * 1024;
constexpr size_t kPoolClasses = kPoolMaxBytes / kPoolClassBytes + 1;
struct PoolState {
  // Each size class carves its own chunks, so equal-sized things stay together.
  std::vector<void*> freeLists[kPoolClasses];
  char* cursor[kPoolClasses] = {};
  size_t left[kPoolClasses] = {};
  std::vector<std::unique_ptr<char[]>> chunks;
};
PoolState& Pools() {
  static PoolState* state = new PoolState();  // outlives every static handle
  return *state;
}
}  // namespace

// Sizes of a cache line or more are rounded to whole lines, so that the hot
// fields at the start of an object share its first line.
size_t PoolClass(size_t bytes) {
  if (bytes >= 64) bytes = (bytes + 63) & ~size_t(63);
  return (bytes + kPoolClassBytes - 1) / kPoolClassBytes;
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every object gets its own allocation, so that a use
// after free or a leak of a scene object is reported like any other.
constexpr bool kPoolEnabled = false;
#else
constexpr bool kPoolEnabled = true;
#endif

void* PoolAllocate(size_t bytes) {
  if (!kPoolEnabled || bytes > kPoolMaxBytes) return ::operator new(bytes);
  size_t cls = PoolClass(bytes);
  PoolState& ps = Pools();
  auto& fl = ps.freeLists[cls];
  if (!fl.empty()) {
    void* p = fl.back();
    fl.pop_back();
    return p;
  }
  size_t rounded = cls * kPoolClassBytes;
  if (ps.left[cls] < rounded) {
    ps.chunks.emplace_back(new char[kPoolChunkBytes + 64]);
    char* base = ps.chunks.back().get();
    ps.cursor[cls] = base + (64 - reinterpret_cast<uintptr_t>(base) % 64) % 64;
    ps.left[cls] = kPoolChunkBytes;
  }
  void* p = ps.cursor[cls];
  ps.cursor[cls] += rounded;
  ps.left[cls] -= rounded;
  return p;
}

void PoolFree(void* p, size_t bytes) {
  if (!p) return;
  if (!kPoolEnabled || bytes > kPoolMaxBytes) {
    ::operator delete(p);
    return;
  }
  Pools().freeLists[PoolClass(bytes)].push_back(p);
}

}  // namespace detail

// ---------------------------------------------------------------- transform

glm::mat4 Transform::LocalToWorld() const {
  glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition) * glm::mat4_cast(localRotation) *
                glm::scale(glm::mat4(1.f), localScale);
  return parent_ ? parent_->LocalToWorld() * m : m;
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 p = localRotation * (local * localScale) + localPosition;
  return parent_ ? parent_->TransformPoint(p) : p;
}

void Transform::SetPosition(const Vec3& world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  glm::mat4 inv = glm::inverse(parent_->LocalToWorld());
  localPosition = Vec3(inv * Vec4(world, 1.f));
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quat& world) {
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale : localScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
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
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
    localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  object_->PropagateActive(wasActive);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  Vec3 p = position();
  SetPosition(point + q * (p - point));
  SetRotation(glm::normalize(q * rotation()));
}

void Transform::Rotate(const Vec3& axis, float degrees) {
  SetRotation(glm::normalize(AngleAxis(degrees, axis) * rotation()));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  float len = glm::length(dir);
  if (len < 1e-6f) return;
  dir /= len;
  Vec3 up = worldUp;
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // Basis with +z along dir and +y as near `up` as possible, in the world's
  // convention (x = y cross z as glm computes it for these coordinates).
  Vec3 x = glm::normalize(glm::cross(up, dir));
  Vec3 y = glm::cross(dir, x);
  glm::mat3 m(x, y, dir);
  SetRotation(glm::normalize(glm::quat_cast(m)));
}

// ---------------------------------------------------------------- object

Object::Object(Scene* scene, std::string n)
    : engine_(&scene->engine()), name(std::move(n)), scene_(scene) {}

Object::~Object() = default;

void Object::RefreshActiveCache() {
  const Transform* p = transform_.parent();
  activeInHierarchy_ = activeSelf_ && (!p || p->object().activeInHierarchy_);
  for (Transform* child : transform_.children()) child->object().RefreshActiveCache();
}

void Object::SetActive(bool active) {
  if (active == activeSelf_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  PropagateActive(was);
}

void Object::PropagateActive(bool wasActive) {
  RefreshActiveCache();
  if (destroyed_ || building_) return;
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  Engine& e = engine();
  Engine::DeferScope defer(e, /*flushAtEnd=*/false);
  // Walk the subtree: children inherit the change unless they are inactive themselves.
  std::vector<Object*> stack{this};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // Children that are inactive themselves see no change.
    if (o->destroyed_ || (o != this && !o->activeSelf_)) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (now) {
        if (!c->created_) {
          c->created_ = true;
          c->OnCreate();
          if (o->destroyed_) break;
        }
        if (c->enabled_ && !c->enabledNotified_) {
          c->enabledNotified_ = true;
          c->OnEnable();
        }
      } else {
        if (c->enabledNotified_) {
          c->enabledNotified_ = false;
          c->OnDisable();
        }
        // Routines end when their object goes inactive.
        e.StopAllRoutines(c);
      }
    }
    for (Transform* child : o->transform_.children()) stack.push_back(&child->object());
  }
}

void Object::Attach(std::unique_ptr<Component> c, std::type_index type) {
  Engine::DeferScope defer(engine(), /*flushAtEnd=*/false);
  Component* raw = c.get();
  raw->object_ = this;
  raw->engine_ = engine_;
  raw->time_ = &engine_->time();
  raw->order_ = engine().ExecutionOrderOf(type);
  components_.push_back(std::move(c));
  engine().RegisterComponent(raw);
  if (!building_ && activeInHierarchy()) {
    raw->created_ = true;
    raw->OnCreate();
    if (!destroyed_ && !raw->destroyed_ && raw->enabled_ && !raw->enabledNotified_) {
      raw->enabledNotified_ = true;
      raw->OnEnable();
    }
  }
}

// ---------------------------------------------------------------- component

void Component::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (destroyed_ || !object_->activeInHierarchy() || object_->building_) return;
  if (e) {
    if (!created_) {
      created_ = true;
      OnCreate();
    }
    if (!enabledNotified_) {
      enabledNotified_ = true;
      OnEnable();
    }
  } else if (enabledNotified_) {
    enabledNotified_ = false;
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  return engine().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) { engine().StopRoutine(this, id); }
void Component::StopAllRoutines() { engine().StopAllRoutines(this); }
void Component::Invoke(std::string_view name, float delaySeconds) {
  engine().ScheduleInvoke(this, name, delaySeconds);
}
void Component::CancelInvoke() { engine().CancelInvokes(this); }

Input& Component::input() const { return engine().input(); }
Random& Component::random() const { return engine().random(); }
PreferenceStore& Component::prefs() const { return engine().prefs(); }
Log& Component::log() const { return engine().log(); }

// ---------------------------------------------------------------- scene

Scene::Scene(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() = default;

Object* Scene::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<Object>(this, std::move(name));
  Object* raw = obj.get();
  // An object created inside a template build is built with its root.
  if (loading_ || (parent && parent->object().building_)) raw->building_ = true;
  objects_.push_back(std::move(obj));
  if (parent) raw->transform_.SetParent(parent, false);
  return raw;
}

void Scene::AdoptObject(std::unique_ptr<Object> obj) {
  obj->scene_ = this;
  objects_.push_back(std::move(obj));
}

Object* Scene::Instantiate(const ObjectTemplate& tmpl, Transform* parent) {
  Object* root = CreateObject(tmpl.name, nullptr);
  root->building_ = true;
  if (tmpl.build) tmpl.build(*root);
  if (parent) root->transform_.SetParent(parent, false);
  RunCreation(*root);
  return root;
}

Object* Scene::Instantiate(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                           Transform* parent) {
  Object* root = CreateObject(tmpl.name, nullptr);
  root->building_ = true;
  if (tmpl.build) tmpl.build(*root);
  if (parent) root->transform_.SetParent(parent, false);
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  RunCreation(*root);
  return root;
}

void Scene::RunCreation(Object& root) {
  Object* roots[] = {&root};
  RunCreation(roots, 1);
}

void Scene::RunCreation(Object* const* roots, size_t count) {
  Engine::DeferScope defer(*engine_, /*flushAtEnd=*/false);
  // Clear the building marks first so that callbacks see finished trees.
  std::vector<Object*> tree;
  for (size_t r = 0; r < count; ++r) {
    std::vector<Object*> stack{roots[r]};
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      o->building_ = false;
      tree.push_back(o);
      auto& ch = o->transform_.children();
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->object());
    }
  }
  // Creation follows the components' execution order, then their order in the trees.
  std::vector<Handle<Component>> comps;
  std::vector<int> orders;
  for (Object* o : tree) {
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    for (auto& c : o->components_) {
      if (!c->destroyed_ && !c->created_) comps.emplace_back(c.get());
    }
  }
  std::stable_sort(comps.begin(), comps.end(), [](const Handle<Component>& a, const Handle<Component>& b) {
    return a->order_ < b->order_;
  });
  for (auto& h : comps) {
    Component* c = h.get();
    if (!c || c->destroyed_ || c->created_) continue;
    Object* o = c->object_;
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    c->created_ = true;
    c->OnCreate();
    if (h && !c->destroyed_ && !o->destroyed_ && c->enabled_ && !c->enabledNotified_ &&
        o->activeInHierarchy()) {
      c->enabledNotified_ = true;
      c->OnEnable();
    }
  }
}

void Scene::Destroy(Object* obj, float delaySeconds) {
  if (!obj) return;
  engine_->RequestDestroy(obj, delaySeconds);
}

void Scene::Destroy(Component* c) {
  if (!c) return;
  engine_->RequestDestroy(c);
}

Object* Scene::FindObject(std::string_view name) const {
  for (auto& o : objects_) {
    if (!o->destroyed_ && o->name == name) return o.get();
  }
  return nullptr;
}

size_t Scene::liveObjectCount() const {
  size_t n = 0;
  for (auto& o : objects_) n += o->destroyed_ ? 0 : 1;
  return n;
}

}  // namespace eh
