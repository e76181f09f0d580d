// Scene graph: scene objects with transforms and components, object templates,
// instantiation and deferred destruction. Needs an Engine (engine.h) to run.
//
// Lifecycle of a component, in order (each at most once unless noted):
//   OnCreate      when its object is first active in the hierarchy (at once when
//                 instantiated active; an inactive object defers it to activation)
//   OnEnable      after OnCreate, and each time it becomes active and enabled
//   OnFirstFrame  before its first OnFrame and first OnPhysicsStep, if enabled
//   OnPhysicsStep every fixed step while active and enabled
//   OnTriggerEnter when one of its object's colliders starts to overlap another
//   OnFrame       every frame while active and enabled
//   OnDisable     when it stops being active and enabled (also before destroy)
//   OnDestroy     at the end of the frame its object (or it) was destroyed
//   OnPause(bool) / OnQuit / OnSceneLoaded  application events, to every live component
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace eh {

class Engine;
class Scene;
class Object;
class Component;
class Graphic;

namespace detail {
// T declares a kind of its own (not one inherited from a base class).
template <class T>
concept HasOwnKind = requires { T::kOwnKind; typename T::KindClass; } &&
                     std::is_same_v<typename T::KindClass, T>;
}  // namespace detail
class Collider;
class Input;
class Random;
class PreferenceStore;
class Log;

class Transform : public Tracked {
 public:
  explicit Transform(Object* owner) : object_(owner) {}

  Vec3 localPosition{0.f};
  Quat localRotation{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale{1.f};

  Object& object() const { return *object_; }
  Transform* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const {
    assert(i >= 0 && i < childCount() && "Transform::GetChild: index out of range");
    return children_[static_cast<size_t>(i)];
  }
  const std::vector<Transform*>& children() const { return children_; }
  // Reparents; with worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  // World position and rotation. A root object's are its local fields; these
  // stay inline so that the common case costs no call.
  Vec3 position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }
  void SetPosition(const Vec3& world) {
    if (parent_) {
      SetPositionUnderParent(world);
    } else {
      localPosition = world;
    }
  }
  Quat rotation() const { return parent_ ? parent_->Space().rotation * localRotation : localRotation; }
  void SetRotation(const Quat& world) {
    if (parent_) {
      SetRotationUnderParent(world);
    } else {
      localRotation = world;
    }
  }
  Vec3 lossyScale() const;  // world scale, ignoring shear
  glm::mat4 LocalToWorld() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

  // Moves by `delta` in world space.
  void Translate(const Vec3& delta) { SetPosition(position() + delta); }
  // Turns position and orientation by `degrees` about `axis` through `point` (world).
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    RotateAround(point, AngleAxis(degrees, axis));
  }
  // The same for a rotation given as a unit quaternion.
  void RotateAround(const Vec3& point, const Quat& q) {
    if (parent_) {
      RotateAroundUnderParent(point, q);
      return;
    }
    localPosition = point + q * (localPosition - point);
    localRotation = glm::normalize(q * localRotation);
  }
  // Turns the orientation by `degrees` about a world axis.
  void Rotate(const Vec3& axis, float degrees);
  // Points +z at `target` (world), keeping +y as near the world up as possible.
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

 private:
  friend class Scene;
  void SetPositionUnderParent(const Vec3& world);
  void SetRotationUnderParent(const Quat& world);
  void RotateAroundUnderParent(const Vec3& point, const Quat& q);

  // What a child needs of this transform as its parent, computed exactly as
  // from scratch and kept while the local fields of this transform and of every
  // ancestor stay the same bit for bit (they are public fields, so the check
  // is by value).
  struct SpaceCache {
    std::vector<float> key;  // position, rotation and scale of this and each ancestor
    glm::mat4 worldToLocal{1.f};            // glm::inverse(LocalToWorld())
    Quat rotation{1.f, 0.f, 0.f, 0.f};      // world rotation
    Quat inverseRotation{1.f, 0.f, 0.f, 0.f};  // glm::inverse(rotation)
  };
  const SpaceCache& Space() const;
  bool SpaceMatches(const SpaceCache& cache) const;

  Object* object_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable std::unique_ptr<SpaceCache> space_;  // made when first needed
};

class Object : public Tracked {
  // Hot data first: the flags and transform that every callback dispatch touches.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // cached: own flag and every ancestor's
  bool destroyed_ = false;
  bool building_ = false;
  bool destroyQueued_ = false;
  bool hasDestroyedComponents_ = false;  // listed for Scene::SettleDestroyed
  Engine* engine_;
  Transform transform_{this};

 public:
  std::string name;
  int layer = 0;
  // The object's tag; the scene lists the objects of each tag but "Untagged".
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const { return *engine_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation runs OnCreate/OnEnable or OnDisable on the affected subtree.
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }
  // Order of creation among the engine's objects: a scene lists its objects in it.
  uint64_t creationIndex() const { return seq_; }

  // Adds a component of type T. On an object that is being built by a template
  // or is inactive, OnCreate waits; otherwise it runs at once.
  template <class T>
  T* AddComponent();
  // First component that is a T (dynamic type test: works for interfaces too;
  // the engine classes with a kind of their own are found by their kind).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool CompareTag(std::string_view t) const { return tag_ == t; }

  // Internal: the interface's canvases and canvas groups on this object and its
  // ancestors, nearest first, as found when Engine::interfaceStructure() was
  // `structure` (0: not yet). Kept by the interface (ui.cpp).
  struct InterfaceEnclosers {
    uint64_t structure = 0;
    std::vector<Component*> found;
  };
  InterfaceEnclosers& interfaceEnclosers() const {
    if (!interfaceEnclosers_) interfaceEnclosers_ = std::make_unique<InterfaceEnclosers>();
    return *interfaceEnclosers_;
  }

  Object(Scene* scene, std::string name);
  ~Object();
  static void* operator new(size_t n) { return detail::PoolAllocate(n); }
  static void operator delete(void* p, size_t n) { detail::PoolFree(p, n); }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c, const std::type_info& type);
  void PropagateActive(bool wasActive);
  void RefreshActiveCache();

  Scene* scene_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t seq_;  // order of creation among the engine's objects (= scene order)
  mutable std::unique_ptr<InterfaceEnclosers> interfaceEnclosers_;  // made when first needed
};

class Component : public Tracked {
 public:
  Component() = default;
  virtual ~Component() = default;
  static void* operator new(size_t n) { return detail::PoolAllocate(n); }
  static void operator delete(void* p, size_t n) { detail::PoolFree(p, n); }

  Object& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Scene& scene() const { return object_->scene(); }
  Engine& engine() const { return *engine_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && (state_ & kObjectActive) != 0; }

  template <class T>
  T* GetComponent() const {
    return object_->GetComponent<T>();
  }

  // Lifecycle callbacks; override only those you use (see the file comment).
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() { wants_ &= ~kWantsFrame; }
  virtual void OnPhysicsStep() { wants_ &= ~kWantsPhysics; }
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}
  virtual void OnSceneLoaded(std::string_view /*sceneName*/) {}
  // Delayed calls by name land here; return false for an unknown name.
  virtual bool CallByName(std::string_view /*name*/) { return false; }

  // Starts a routine on this component: its first step runs now.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Calls CallByName(name) after `delaySeconds` of scaled time (0: next frame).
  void Invoke(std::string_view name, float delaySeconds);
  void CancelInvoke();

  // Shortcuts to the engine's services.
  Time& time() const { return *time_; }
  Input& input() const;
  Random& random() const;
  PreferenceStore& prefs() const;
  Log& log() const;

  // Execution order of this component (lower gets its callbacks first).
  int executionOrder() const { return order_; }

  // Where the component is in its lifecycle (see the file comment).
  bool created() const { return created_; }      // OnCreate delivered
  bool started() const { return started_; }      // OnFirstFrame delivered
  bool destroyed() const { return destroyed_; }  // OnDestroy delivered; freed at the frame end
  // Order of creation among the engine's components (ties in execution order go by it).
  uint64_t creationIndex() const { return seq_; }
  // False once the type turned out not to override OnFrame / OnPhysicsStep.
  bool takesFrames() const { return (wants_ & kWantsFrame) != 0; }
  bool takesPhysicsSteps() const { return (wants_ & kWantsPhysics) != 0; }
  // Engine side: delivers OnFirstFrame if it is due. False while the component
  // must wait for it (not yet created, or not active and enabled).
  bool DeliverFirstFrame();

  // A cheap type tag for the few engine classes that are looked up on hot paths.
  // Graphics and buttons are also listed by their scene (Scene::interfaceComponents).
  // A class that sets a kind in its constructor and declares it as
  // `kOwnKind` with `KindClass` naming itself is found by GetComponent through
  // its kind; every component of that kind must be one of them.
  enum class Kind : uint8_t { Other, Canvas, CanvasGroup, Graphic, Button, UIRect, Rigidbody };
  Kind kind() const { return kind_; }

 protected:
  void SetKind(Kind k) { kind_ = k; }
  // Added to an object (false inside the constructor).
  bool attached() const { return object_ != nullptr; }

 private:
  friend class Object;
  friend class Scene;
  friend class Engine;
  friend class Scheduler;
  static constexpr uint8_t kWantsFrame = 1;
  static constexpr uint8_t kWantsPhysics = 2;

  int order_ = 0;  // first: it fills the four bytes after the handle slot fields
  Object* object_ = nullptr;
  Engine* engine_ = nullptr;
  Time* time_ = nullptr;
  uint64_t seq_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enabledNotified_ = false;  // OnEnable delivered and not yet matched by OnDisable
  // kObjectActive: its object's activeInHierarchy(), kept by the object, so
  // that the engine's passes over every component read nothing of the objects.
  // kFirstFrameParked: OnFirstFrame was due but could not be delivered; the
  // engine lists it again only when it is created, enabled or activated
  // (Engine::WakeFirstFrame). kMayHaveRoutines / kMayHaveInvokes: the
  // scheduler may hold routines / delayed calls of it (clear: it holds none,
  // so stopping them needs no search). kOffFrameList / kOffPhysicsList: it
  // takes those calls but left the engine's list of them while not active and
  // enabled; it joins it again once it is both (Engine::WakeFirstFrame).
  // One byte, so that a component stays 64 bytes.
  static constexpr uint8_t kObjectActive = 1;
  static constexpr uint8_t kFirstFrameParked = 2;
  static constexpr uint8_t kMayHaveRoutines = 4;
  static constexpr uint8_t kMayHaveInvokes = 8;
  static constexpr uint8_t kOffFrameList = 16;
  static constexpr uint8_t kOffPhysicsList = 32;
  uint8_t state_ = kObjectActive;
  uint8_t wants_ = kWantsFrame | kWantsPhysics;
  Kind kind_ = Kind::Other;
};

// A named recipe that builds an object tree under `root` (which it may rename,
// tag and fill with components and children). Scenes register templates at start.
struct ObjectTemplate {
  std::string name;
  std::function<void(Object& root)> build;
};

class Scene {
 public:
  // A scene of the engine; `adopted` are object trees kept from the previous scene.
  Scene(Engine* engine, std::string name, std::vector<std::unique_ptr<Object>> adopted = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }

  // Creates an empty active object (under `parent` if given). Inside a scene
  // builder or a template build, creation callbacks wait until the build is done,
  // so fields set right after AddComponent are seen by OnCreate.
  Object* CreateObject(std::string name, Transform* parent = nullptr);
  // Builds a template's tree; creation callbacks of the active new objects run
  // before it returns. World position and rotation are set when given.
  Object* Instantiate(const ObjectTemplate& tmpl, Transform* parent = nullptr);
  Object* Instantiate(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                      Transform* parent = nullptr);

  // Destroys at the end of this frame (or after `delaySeconds` of scaled time).
  void Destroy(Object* obj, float delaySeconds = 0.f);
  void Destroy(Component* c);

  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto& c : o->components_) {
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
      }
    }
    return out;
  }
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto& c : o->components_) {
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
      }
    }
    return nullptr;
  }
  Object* FindObject(std::string_view name) const;

  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  size_t liveObjectCount() const;
  // The graphics and buttons of the scene's objects in scene order (objects as
  // in objects(), then each object's components in order), kept as components
  // are added and freed: what a walk of objects() would find, destroyed ones
  // included until they are freed. The interface's hit tests walk this.
  const std::vector<Component*>& interfaceComponents() const { return interface_; }
  // The part of interfaceComponents() that may take touches, in the same
  // order: the buttons, and the graphics that were raycast targets when listed
  // or became one since (one that stopped stays; the touch tests ask each).
  const std::vector<Component*>& touchComponents() const { return touch_; }
  // The objects tagged `tag` in scene order, destroyed ones included until
  // they are freed; empty for "Untagged" (those are not listed).
  const std::vector<Object*>& Tagged(std::string_view tag) const;

  // Engine side. Runs the scene's builder, then the creation callbacks of what it made.
  void Build(const std::function<void(Scene&)>& builder);
  // Runs the destruction callbacks of everything queued (and of what they queue in
  // turn). True when it destroyed anything; SettleDestroyed must follow.
  bool RunDestruction();
  // After RunDestruction: destroyed objects leave their live parents' children
  // and destroyed components their live objects (and the interface list), so
  // that the tree and every object's components show only live things. The
  // memory stays until FreeDestroyed: destroyed objects wait in objects()
  // (readers skip destroyed()), destroyed components in the engine's lists.
  // Costs what was destroyed, not what lives.
  void SettleDestroyed();
  // Destroyed objects and components that wait to be freed.
  size_t waitingObjects() const { return waitingObjects_; }
  size_t waitingComponents() const { return waitingComponents_; }
  // Frees every destroyed component and object that waits; nothing may point
  // at them any more. Walks every object: the engine calls it once enough wait.
  void FreeDestroyed();
  // Takes the trees of `roots` out of the scene and queues every other root for
  // destruction (a scene load keeps those trees for the next scene).
  std::vector<std::unique_ptr<Object>> TakeTrees(const std::vector<Object*>& roots);

 private:
  void RunCreation(Object& root);
  void RunCreation(Object* const* roots, size_t count);
  void DestroyTree(Object* root);
  void DestroyComponent(Component* c);
  friend class Object;
  friend class Graphic;
  void ListInterfaceComponent(Component* c);
  void ListTouchComponent(Graphic* g);
  void ListTagged(Object* o);
  void UnlistTagged(Object* o);
  void UnlistInterfaceComponent(Component* c);
  static bool InSceneOrder(const Component* a, const Component* b);

  Engine* engine_;
  std::string name_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Component*> interface_;  // see interfaceComponents()
  std::vector<Component*> touch_;      // see touchComponents()
  std::map<std::string, std::vector<Object*>, std::less<>> tagged_;  // see Tagged()
  std::vector<std::unique_ptr<Object>> freeing_;  // FreeDestroyed's scratch
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  // Left for SettleDestroyed: objects destroyed since, and objects with
  // components destroyed since (each listed once: hasDestroyedComponents_).
  std::vector<Object*> destroyedObjects_;
  std::vector<Object*> componentOwners_;
  // Components destroyed on live objects, taken off them, waiting to be freed.
  std::vector<std::unique_ptr<Component>> graveyard_;
  size_t waitingObjects_ = 0;
  size_t waitingComponents_ = 0;
  bool hasDestroyed_ = false;       // destroyed things not yet settled
  bool interfaceShapeGone_ = false;  // one of them shaped the interface's layout
  bool loading_ = false;       // inside the scene's builder: creation callbacks wait
};

// Stable sort of components by a plain function. Every sort of components goes
// through this one instance of std::stable_sort (each instance is code the web
// page downloads).
using ComponentOrder = bool (*)(const Component*, const Component*);
void StableSortComponents(std::vector<Component*>& list, ComponentOrder before);

template <class T>
T* Object::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>();
  T* raw = owned.get();
  // A type that keeps the base's OnFrame / OnPhysicsStep never takes those
  // calls: it joins neither pass.
  if constexpr (std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) {
    owned->wants_ &= static_cast<uint8_t>(~Component::kWantsFrame);
  }
  if constexpr (std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) {
    owned->wants_ &= static_cast<uint8_t>(~Component::kWantsPhysics);
  }
  Attach(std::move(owned), typeid(T));
  return raw;
}

template <class T>
T* Object::GetComponent() const {
  if constexpr (detail::HasOwnKind<T>) {
    for (auto& c : components_) {
      if (c->kind() == T::kOwnKind) return static_cast<T*>(c.get());
    }
  } else {
    for (auto& c : components_) {
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    }
  }
  return nullptr;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* p = GetComponent<T>()) return p;
  for (Transform* child : transform_.children()) {
    if (auto* p = child->object().GetComponentInChildren<T>(includeInactive)) return p;
  }
  return nullptr;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (auto* p = t->object().GetComponent<T>()) return p;
  }
  return nullptr;
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_) {
    if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  }
  for (Transform* child : transform_.children()) {
    child->object().GetComponentsInChildren<T>(out, includeInactive);
  }
}

}  // namespace eh
