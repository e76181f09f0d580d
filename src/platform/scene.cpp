/*
 * Carries out the life of scene objects and components: creation, activation, destruction and the
 * memory's release. Callbacks are paired through flags on each component, set before the call so
 * that a callback that re-enters this code does not get the same one twice. Trees under
 * construction carry a building mark that holds callbacks back until RunCreation clears it and
 * delivers them by execution order. Destruction goes in stages that must keep their order: Destroy
 * queues, RunDestruction runs the callbacks, SettleDestroyed takes the dead out of the live tree,
 * and FreeDestroyed releases them. Beside this, the scene keeps sorted lists of tagged objects and
 * interface components.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cassert>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

namespace eh {

namespace {
// Kinds whose place in the tree the interface's layout depends on.
bool ShapesInterface(Component::Kind k) {
  return k == Component::Kind::UIRect || k == Component::Kind::Canvas ||
         k == Component::Kind::CanvasGroup;
}
}  // namespace

// ---------------------------------------------------------------- object

Object::Object(Scene* scene, std::string n)
    : engine_(&scene->engine()),
      name(std::move(n)),
      scene_(scene),
      seq_(scene->engine().NextObjectSequence()) {
  Track(engine_->handles());
  transform_.Track(engine_->handles());
}

Object::~Object() = default;

// Works from the top down: each object reads its parent's cached flag, so the parent must be
// refreshed before the recursion reaches its children. The flag is copied into each component's
// state_, which isActiveAndEnabled() reads without touching the object.
void Object::RefreshActiveCache() {
  const Transform* p = transform_.parent();
  activeInHierarchy_ = activeSelf_ && (!p || p->object().activeInHierarchy_);
  for (auto& c : components_) {
    if (activeInHierarchy_) {
      c->state_ |= Component::kObjectActive;
      engine_->WakeFirstFrame(c.get());
    } else {
      c->state_ &= static_cast<uint8_t>(~Component::kObjectActive);
    }
  }
  for (Transform* child : transform_.children()) child->object().RefreshActiveCache();
}

// The effective state is taken before the flag changes, because PropagateActive compares the two.
// Under an inactive parent, switching a child on gives false before and false after, so no
// callback runs until the parent is activated.
void Object::SetActive(bool active) {
  if (active == activeSelf_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  PropagateActive(was);
}

// The cache is refreshed even for an object that is destroyed or being built, but callbacks are
// not run for it; RunCreation delivers those of a tree being built.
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
    // Goes by index and reads the size again on each pass, since a callback may add a component
    // and so reallocate the vector.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (now) {
        if (!c->created_) {
          c->created_ = true;
          c->OnCreate();
          if (o->destroyed_) break;
        }
        // A component that is disabled still gets OnCreate on activation, but its OnEnable waits
        // for SetEnabled(true).
        if (c->enabled_ && !c->enabledNotified_) {
          c->enabledNotified_ = true;
          c->OnEnable();
        }
      } else {
        // Only a delivered OnEnable is answered with OnDisable. enabled_ stays as it was, so the
        // next activation sends OnEnable again.
        if (c->enabledNotified_) {
          c->enabledNotified_ = false;
          c->OnDisable();
        }
        // Routines end when their object goes inactive.
        e.scheduler().StopAll(c);
      }
    }
    // Children are pushed after the callbacks ran, so those that a callback added are visited too.
    // The last child pushed is popped first, so siblings are visited in reverse order.
    for (Transform* child : o->transform_.children()) stack.push_back(&child->object());
  }
}

void Object::Attach(std::unique_ptr<Component> c, const std::type_info& type) {
  Engine::DeferScope defer(engine(), /*flushAtEnd=*/false);
  Component* raw = c.get();
  raw->Track(engine_->handles());
  // The back pointers and the order are filled in before any callback, since the component's
  // accessors go through them.
  raw->object_ = this;
  raw->engine_ = engine_;
  raw->time_ = &engine_->time();
  raw->order_ = engine().ExecutionOrderOf(type);
  if (!activeInHierarchy_) raw->state_ &= static_cast<uint8_t>(~Component::kObjectActive);
  components_.push_back(std::move(c));
  raw->seq_ = engine().RegisterComponent(raw);
  // Must follow RegisterComponent: the list is sorted by the object's and the component's sequence
  // numbers, so both have to be set by now.
  scene_->ListInterfaceComponent(raw);
  if (ShapesInterface(raw->kind())) engine_->InterfaceStructureChanged();
  if (destroyed_) {
    // Added to an object already destroyed (its memory waits to be freed):
    // the component goes with it, so no list keeps it past the free.
    scene_->DestroyComponent(raw);
    return;
  }
  if (!building_ && activeInHierarchy()) {
    raw->created_ = true;
    raw->OnCreate();
    // Everything is tested again because OnCreate may have destroyed or disabled the component. It
    // may also have switched it off and on again, in which case SetEnabled already delivered
    // OnEnable.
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
  if (e) engine_->WakeFirstFrame(this);
  // On an inactive object or one being built only the flag is recorded; the later activation or
  // RunCreation reads it.
  if (destroyed_ || !object_->activeInHierarchy() || object_->building_) return;
  if (e) {
    // Reached, for example, while RunCreation is under way: an earlier component's callback
    // enables this one before its turn. OnCreate then runs here, and RunCreation skips the
    // component because created_ is set.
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

// True means that nothing is left to wait for, which includes a destroyed component. started_ is
// set before the call, so OnFirstFrame runs at most once.
bool Component::DeliverFirstFrame() {
  if (destroyed_ || started_) return true;
  if (!created_ || !isActiveAndEnabled()) return false;
  started_ = true;
  OnFirstFrame();
  return true;
}

RoutineId Component::StartRoutine(Routine routine) {
  return engine().scheduler().Start(this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) { engine().scheduler().Stop(this, id); }
void Component::StopAllRoutines() { engine().scheduler().StopAll(this); }
void Component::Invoke(std::string_view name, float delaySeconds) {
  engine().scheduler().Invoke(this, name, delaySeconds);
}
void Component::CancelInvoke() { engine().scheduler().CancelInvokes(this); }

Input& Component::input() const { return engine().input(); }
Random& Component::random() const { return engine().random(); }
PreferenceStore& Component::prefs() const { return engine().prefs(); }
Log& Component::log() const { return engine().log(); }

// ---------------------------------------------------------------- scene

Scene::Scene(Engine* engine, std::string name, std::vector<std::unique_ptr<Object>> adopted)
    : engine_(engine), name_(std::move(name)), objects_(std::move(adopted)) {
  // Adopted objects still point at their former scene and are in none of this scene's lists.
  // Components reach the scene through their object, so only the objects need a new pointer.
  for (auto& o : objects_) {
    o->scene_ = this;
    ListTagged(o.get());
    for (auto& c : o->components_) ListInterfaceComponent(c.get());
  }
}

namespace {
// Must equal the initial value of Object::tag_, or objects that were never tagged would be listed
// too.
constexpr std::string_view kUntagged = "Untagged";
bool ObjectsInSceneOrder(const Object* a, const Object* b) { return a->creationIndex() < b->creationIndex(); }

// The scene's lists are kept in scene order; a new entry usually goes last.
template <class T, class Before>
void InsertInOrder(std::vector<T*>& list, T* item, Before before) {
  // An older object that is tagged late, or gets a component late, does not belong at the end.
  // With objects 3, 7 and 9 listed, adding 5 fails the test against 9, and the search puts it
  // before 7.
  if (list.empty() || before(list.back(), item)) {
    list.push_back(item);
  } else {
    list.insert(std::upper_bound(list.begin(), list.end(), item, before), item);
  }
}

template <class T, class Before>
void EraseInOrder(std::vector<T*>& list, T* item, Before before) {
  // Finds the item by its sort key, so the sequence numbers must not change while it is listed.
  // The comparison with the item itself makes removing an unlisted one do nothing.
  const auto at = std::lower_bound(list.begin(), list.end(), item, before);
  if (at != list.end() && *at == item) list.erase(at);
}
}  // namespace

void Object::SetTag(std::string tag) {
  if (tag == tag_) return;
  // Unlisting has to come before the change, because it finds the list through the old tag.
  scene_->UnlistTagged(this);
  tag_ = std::move(tag);
  scene_->ListTagged(this);
}

const std::vector<Object*>& Scene::Tagged(std::string_view tag) const {
  // Gives an unknown tag something to refer to. For a known tag the caller gets the live list,
  // which changes when objects are tagged, retagged or freed, so copy it before doing that in a
  // loop over it.
  static const std::vector<Object*> kNone;
  const auto it = tagged_.find(tag);
  return it == tagged_.end() ? kNone : it->second;
}

void Scene::ListTagged(Object* o) {
  if (o->tag_ == kUntagged) return;
  auto it = tagged_.find(o->tag_);
  if (it == tagged_.end()) it = tagged_.emplace(o->tag_, std::vector<Object*>()).first;
  InsertInOrder(it->second, o, ObjectsInSceneOrder);
}

void Scene::UnlistTagged(Object* o) {
  if (o->tag_ == kUntagged) return;
  // The map entry stays when its list becomes empty and is used again by the next object with that
  // tag.
  if (const auto it = tagged_.find(o->tag_); it != tagged_.end()) EraseInOrder(it->second, o, ObjectsInSceneOrder);
}

namespace {
bool IsInterfaceKind(Component::Kind k) {
  return k == Component::Kind::Graphic || k == Component::Kind::Button;
}
}  // namespace

// Scene order: objects by creation, then components by creation (an object's
// components are in creation order).
bool Scene::InSceneOrder(const Component* a, const Component* b) {
  // The object decides first: component 40 on object 2 comes before component 12 on object 5.
  // Component numbers count only within the same object.
  return a->object_->seq_ != b->object_->seq_ ? a->object_->seq_ < b->object_->seq_
                                              : a->seq_ < b->seq_;
}

void Scene::ListInterfaceComponent(Component* c) {
  if (!IsInterfaceKind(c->kind())) return;
  InsertInOrder(interface_, c, InSceneOrder);
  if (c->kind() == Component::Kind::Graphic) {
    auto* g = static_cast<Graphic*>(c);
    // A graphic adopted from another scene may still carry the mark of that scene's list, so it is
    // cleared before this scene decides.
    g->touchListed_ = false;
    if (g->raycastTarget()) ListTouchComponent(g);
  } else {
    InsertInOrder(touch_, c, InSceneOrder);
  }
}

// The caller must make sure that the graphic is not listed yet, since InsertInOrder would enter it
// twice; touchListed_ records this.
void Scene::ListTouchComponent(Graphic* g) {
  g->touchListed_ = true;
  InsertInOrder<Component>(touch_, g, InSceneOrder);
}

// The search reads the sequence number of the component's object, so the object must still exist.
// A button is in both lists, while a graphic is in the second only if touchListed_ says so.
void Scene::UnlistInterfaceComponent(Component* c) {
  if (!IsInterfaceKind(c->kind())) return;
  EraseInOrder(interface_, c, InSceneOrder);
  if (c->kind() == Component::Kind::Graphic) {
    auto* g = static_cast<Graphic*>(c);
    if (!g->touchListed_) return;
    g->touchListed_ = false;
  }
  EraseInOrder(touch_, c, InSceneOrder);
}

Scene::~Scene() {
  // Freed without their destruction (a scene dropped on its own): the
  // components leave the engine's lists before their memory goes.
  bool any = false;
  for (auto& o : objects_) {
    for (auto& c : o->components_) {
      any = any || !c->destroyed_;
      c->destroyed_ = true;
    }
  }
  if (any) engine_->ForgetDestroyedComponents();
}

Object* Scene::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<Object>(this, std::move(name));
  Object* raw = obj.get();
  // An object created inside a template build is built with its root.
  if (loading_ || (parent && parent->object().building_)) raw->building_ = true;
  objects_.push_back(std::move(obj));
  if (parent) raw->transform_.SetParent(parent, false);
  return raw;
}

Object* Scene::Instantiate(const ObjectTemplate& tmpl, Transform* parent) {
  Object* root = CreateObject(tmpl.name, nullptr);
  // Set before the build function runs, so that AddComponent holds OnCreate back until the whole
  // tree stands. The root is attached to its parent only afterwards, but before RunCreation, which
  // leaves the components uncreated if that parent is inactive.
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
  // These are world values, so they are set once the parent is known: under an unrotated, unscaled
  // parent at x = 10, a position of x = 12 becomes a local x of 2. They precede RunCreation so
  // that OnCreate sees the final place.
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  RunCreation(*root);
  return root;
}

void StableSortComponents(std::vector<Component*>& list, ComponentOrder before) {
  std::stable_sort(list.begin(), list.end(), before);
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
      // Pushed in reverse so that the first child is popped first. A root R with children A and B,
      // where A has a child A1, is listed as R, A, A1, B.
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->object());
    }
  }
  // Creation follows the components' execution order, then their order in the trees.
  std::vector<Component*> fresh;
  for (Object* o : tree) {
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    for (auto& c : o->components_) {
      if (!c->destroyed_ && !c->created_) fresh.push_back(c.get());
    }
  }
  // Being stable, the sort keeps tree order among equals: orders 0, -5, 0 become -5 and then the
  // two zeros as they stood.
  StableSortComponents(fresh, [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  std::vector<Handle<Component>> comps;
  comps.reserve(fresh.size());
  for (Component* c : fresh) comps.emplace_back(c);
  for (auto& h : comps) {
    Component* c = h.get();
    // Each candidate is checked again at its turn, because callbacks of earlier ones may have
    // destroyed it, deactivated its object or already caused its OnCreate. This is also why the
    // list holds handles rather than plain pointers.
    if (!c || c->destroyed_ || c->created_) continue;
    Object* o = c->object_;
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    c->created_ = true;
    engine_->WakeFirstFrame(c);
    c->OnCreate();
    if (h && !c->destroyed_ && !o->destroyed_ && c->enabled_ && !c->enabledNotified_ &&
        o->activeInHierarchy()) {
      c->enabledNotified_ = true;
      c->OnEnable();
    }
  }
}

void Scene::Build(const std::function<void(Scene&)>& builder) {
  Engine::DeferScope defer(*engine_);
  // Adopted objects come before this index and have had their own start, so only roots made by the
  // builder are collected.
  const size_t firstNew = objects_.size();
  loading_ = true;
  builder(*this);
  // Switched off before the callbacks run, so that objects they create are not marked as building
  // and get their components' callbacks at once.
  loading_ = false;
  std::vector<Object*> roots;
  for (size_t i = firstNew; i < objects_.size(); ++i) {
    Object* o = objects_[i].get();
    if (!o->transform_.parent()) roots.push_back(o);
  }
  RunCreation(roots.data(), roots.size());
  // Objects created during the creation callbacks were not building; clear any stragglers.
  for (auto& o : objects_) o->building_ = false;
}

// ---------------------------------------------------------------- destruction

void Scene::Destroy(Object* obj, float delaySeconds) {
  if (!obj || obj->destroyed_) return;
  if (delaySeconds > 0.f) {
    // The engine keeps the timers: the object may be kept for the next scene.
    engine_->DestroyAfter(obj, delaySeconds);
    return;
  }
  // The flag keeps an object that is destroyed several times in a frame from being queued more
  // than once. A delay of zero or less ends up here too.
  if (!obj->destroyQueued_) {
    obj->destroyQueued_ = true;
    destroyQueue_.push_back(obj);
  }
  engine_->EndOfFrameIfIdle();
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // Components have no queued flag, so the queue itself is searched for a duplicate.
  if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), c) ==
      componentDestroyQueue_.end()) {
    componentDestroyQueue_.push_back(c);
  }
  engine_->EndOfFrameIfIdle();
}

bool Scene::RunDestruction() {
  // Destruction callbacks may destroy more; run until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // The queue is swapped out before the walk because callbacks may call Destroy and append to
    // it; the outer loop picks up what they add. Objects go first, so a queued component whose
    // object has just died is already marked and is skipped below.
    std::vector<Object*> objs;
    objs.swap(destroyQueue_);
    for (Object* o : objs) {
      if (!o->destroyed_) DestroyTree(o);
    }
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
      }
      DestroyComponent(c);
    }
  }
  return hasDestroyed_;
}

// Marked before OnDestroy, so that a Destroy of the same component from inside the callback
// returns at once. A component that never had OnCreate gets no OnDestroy. Routines and delayed
// calls are stopped after the callback, which also covers those it starts.
void Scene::DestroyComponent(Component* c) {
  c->destroyed_ = true;
  if (Object* o = c->object_; !o->hasDestroyedComponents_) {
    o->hasDestroyedComponents_ = true;
    componentOwners_.push_back(o);
  }
  interfaceShapeGone_ = interfaceShapeGone_ || ShapesInterface(c->kind());
  ++waitingComponents_;
  if (c->created_) c->OnDestroy();
  engine_->scheduler().StopAll(c);
  engine_->scheduler().CancelInvokes(c);
  c->Untrack();
  hasDestroyed_ = true;
}

void Scene::DestroyTree(Object* root) {
  // Collect the subtree; every component hears OnDisable before any hears OnDestroy.
  std::vector<Object*> tree;
  std::vector<Object*> stack{root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    tree.push_back(o);
    for (Transform* ch : o->transform_.children()) stack.push_back(&ch->object());
  }
  for (Object* o : tree) {
    for (auto& cp : o->components_) {
      Component* c = cp.get();
      if (!c->destroyed_ && c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
      }
    }
  }
  for (Object* o : tree) {
    for (auto& cp : o->components_) {
      if (!cp->destroyed_) DestroyComponent(cp.get());
    }
    // Set after the object's own components had their OnDestroy, so during that callback their
    // object does not yet report destroyed, while its ancestors in this tree already do.
    o->destroyed_ = true;
    o->Untrack();
    o->transform_.Untrack();
    ++waitingObjects_;
    destroyedObjects_.push_back(o);
  }
  hasDestroyed_ = true;
}

void Scene::SettleDestroyed() {
  if (!hasDestroyed_) return;
  hasDestroyed_ = false;
  for (Object* o : destroyedObjects_) {
    // Only the top of a destroyed tree has a live parent to be removed from; the links inside the
    // tree stay until it is freed.
    if (Transform* p = o->transform_.parent(); p && !p->object().destroyed_) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &o->transform_), sib.end());
    }
  }
  destroyedObjects_.clear();
  // A destroyed object keeps its components until it is freed with them.
  for (Object* o : componentOwners_) {
    if (o->destroyed_) continue;
    o->hasDestroyedComponents_ = false;
    auto& list = o->components_;
    size_t kept = 0;
    // Closes the gaps in place and keeps the order: with x and y destroyed, [A, x, B, y] becomes
    // [A, B], and x and y move to the graveyard. Unlisting happens here, while the owning object
    // is still there to be compared.
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i]->destroyed_) {
        UnlistInterfaceComponent(list[i].get());
        graveyard_.push_back(std::move(list[i]));
      } else {
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
      }
    }
    list.resize(kept);
  }
  componentOwners_.clear();
  // One notice covers the whole batch, however many such components went, and it is sent after the
  // component lists have been brought up to date.
  if (interfaceShapeGone_) {
    interfaceShapeGone_ = false;
    engine_->InterfaceStructureChanged();
  }
}

void Scene::FreeDestroyed() {
  assert(!hasDestroyed_ && "Scene::FreeDestroyed: SettleDestroyed first");
  if (waitingObjects_ == 0 && waitingComponents_ == 0) return;
  waitingObjects_ = 0;
  waitingComponents_ = 0;
  // The lists are filtered before anything is released, because the test reads each entry's
  // destroyed_ flag.
  std::erase_if(interface_, [](const Component* c) { return c->destroyed_; });
  std::erase_if(touch_, [](const Component* c) { return c->destroyed_; });
  for (auto& [tag, list] : tagged_) std::erase_if(list, [](const Object* o) { return o->destroyed_; });
  // Components that left live objects go first, then destroyed objects (with
  // their components), each in scene order.
  graveyard_.clear();
  size_t kept = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    std::unique_ptr<Object>& o = objects_[i];
    if (!o->destroyed_) {
      if (kept != i) objects_[kept] = std::move(o);
      ++kept;
    } else {
      // Moved aside rather than freed on the spot, so that objects_ is compact and without nulls
      // by the time the destructors run.
      freeing_.push_back(std::move(o));
    }
  }
  objects_.resize(kept);
  freeing_.clear();
}

std::vector<std::unique_ptr<Object>> Scene::TakeTrees(const std::vector<Object*>& roots) {
  // Climbs to the top of the tree and looks for that object in roots, so an entry that itself has
  // a parent keeps nothing.
  auto isKept = [&](const Object* o) {
    const Transform* t = &o->transform_;
    while (t->parent()) t = t->parent();
    return std::find(roots.begin(), roots.end(), &t->object()) != roots.end();
  };
  std::vector<std::unique_ptr<Object>> kept;
  for (auto& o : objects_) {
    // Moving the pointer out leaves a null in objects_, which is removed before the last loop
    // dereferences the entries. Destroyed objects stay behind for this scene to free.
    if (!o->destroyed_ && isKept(o.get())) kept.push_back(std::move(o));
  }
  const auto leaves = [&](const Component* c) { return !c->object_->destroyed_ && isKept(c->object_); };
  std::erase_if(interface_, leaves);
  std::erase_if(touch_, leaves);
  for (auto& [tag, list] : tagged_) {
    std::erase_if(list, [&](const Object* o) { return !o->destroyed_ && isKept(o); });
  }
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  // Only roots are queued, since DestroyTree takes their children along; the callbacks wait for
  // RunDestruction.
  for (auto& o : objects_) {
    if (!o->destroyed_ && !o->transform_.parent() && !o->destroyQueued_) {
      o->destroyQueued_ = true;
      destroyQueue_.push_back(o.get());
    }
  }
  return kept;
}

// Names need not be unique: the earliest match in scene order wins, and inactive objects count as
// well.
Object* Scene::FindObject(std::string_view name) const {
  for (auto& o : objects_) {
    if (!o->destroyed_ && o->name == name) return o.get();
  }
  return nullptr;
}

// Destroyed objects remain in objects_ until they are freed, so its size can be higher: 5 entries
// with 2 waiting give 3.
size_t Scene::liveObjectCount() const {
  size_t n = 0;
  for (auto& o : objects_) n += o->destroyed_ ? 0 : 1;
  return n;
}

}  // namespace eh
