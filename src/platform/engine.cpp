#include "platform/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace eh {

void Routine::promise_type::unhandled_exception() {
  // Routines are game logic: an exception escaping one is a programming error.
  std::fputs("eh: unhandled exception in a routine\n", stderr);
  std::abort();
}


Engine::Engine(Services services, uint64_t seed)
    : services_(services),
      random_(std::make_unique<Random>(seed)),
      physics_(std::make_unique<Physics>()),
      ui_(std::make_unique<UISystem>(this)),
      materials_(std::make_unique<MaterialLibrary>()),
      scene_(std::make_unique<Scene>(this, "")) {
  components_.reserve(1024);
  routines_.reserve(256);
}

Engine::~Engine() {
  // Tear the scene down with the usual callbacks so nothing dangles.
  if (scene_) {
    ++deferDepth_;
    for (auto& o : scene_->objects_) {
      if (!o->destroyed_ && !o->transform_.parent()) RequestDestroy(o.get(), 0.f);
    }
    keptRoots_.clear();
    hasPendingScene_ = false;
    EndOfFrame();
    --deferDepth_;
  }
  for (auto& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
  routines_.clear();
  scene_.reset();
}

// ------------------------------------------------------------------ registry

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  sceneBuilders_[name] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) const { return sceneBuilders_.count(name) != 0; }

void Engine::LoadScene(const std::string& name) {
  if (inFrame_ || deferDepth_ > 0) {
    pendingScene_ = name;
    hasPendingScene_ = true;
  } else {
    DoLoadScene(name);
  }
}

void Engine::KeepAcrossLoads(Object* root) {
  if (!root) return;
  while (root->transform_.parent()) root = &root->transform_.parent()->object();
  for (auto& h : keptRoots_) {
    if (h.get() == root) return;
  }
  keptRoots_.push_back(Handle<Object>(root));
}

void Engine::RegisterTemplate(ObjectTemplate tmpl) {
  std::string key = tmpl.name;
  templates_[key] = std::move(tmpl);
}

const ObjectTemplate* Engine::FindTemplate(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

int Engine::ExecutionOrderOf(std::type_index t) const {
  auto it = executionOrder_.find(t);
  return it == executionOrder_.end() ? 0 : it->second;
}

Camera* Engine::mainCamera() {
  // Renderers and bots ask every frame: keep the answer while it still holds.
  if (Camera* cached = mainCamera_.get()) {
    if (cached->isActiveAndEnabled() && cached->object().tag == "MainCamera") return cached;
  }
  mainCamera_.reset();
  Camera* first = nullptr;
  for (auto& o : scene_->objects_) {
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    for (auto& c : o->components_) {
      auto* cam = dynamic_cast<Camera*>(c.get());
      if (!cam || !cam->enabled()) continue;
      if (o->tag == "MainCamera") {
        mainCamera_ = cam;
        return cam;
      }
      if (!first) first = cam;
    }
  }
  return first;
}

size_t Engine::liveRoutineCount() const {
  size_t n = 0;
  for (auto& r : routines_) n += r.dead ? 0 : 1;
  return n;
}

// ------------------------------------------------------------------ components

void Engine::RegisterComponent(Component* c) {
  c->seq_ = nextSeq_++;
  newComponents_.push_back(c);
  firstFramePending_.push_back(c);
}

void Engine::CompactComponentLists() {
  auto before = [](const Component* a, const Component* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
  };
  if (frameListDirty_) {
    frameListDirty_ = false;
    frameList_.erase(std::remove_if(frameList_.begin(), frameList_.end(),
                                    [](const Component* c) {
                                      return c->destroyed_ || !(c->wants_ & Component::kWantsFrame);
                                    }),
                     frameList_.end());
  }
  if (physicsListDirty_) {
    physicsListDirty_ = false;
    physicsList_.erase(
        std::remove_if(physicsList_.begin(), physicsList_.end(),
                       [](const Component* c) {
                         return c->destroyed_ || !(c->wants_ & Component::kWantsPhysics);
                       }),
        physicsList_.end());
  }
  if (newComponents_.empty()) return;
  std::stable_sort(newComponents_.begin(), newComponents_.end(), before);
  auto mergeInto = [&](std::vector<Component*>& list) {
    scratch_.clear();
    scratch_.reserve(list.size() + newComponents_.size());
    std::merge(list.begin(), list.end(), newComponents_.begin(), newComponents_.end(),
               std::back_inserter(scratch_), before);
    list.swap(scratch_);
  };
  mergeInto(components_);
  mergeInto(frameList_);
  mergeInto(physicsList_);
  newComponents_.clear();
}

void Engine::RunFirstFrames() {
  if (firstFramePending_.empty()) return;
  auto before = [](const Component* a, const Component* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
  };
  // Components waiting on an inactive object stay in the list in order, so the
  // list is usually sorted already.
  if (!std::is_sorted(firstFramePending_.begin(), firstFramePending_.end(), before)) {
    std::stable_sort(firstFramePending_.begin(), firstFramePending_.end(), before);
  }
  // Components created by these callbacks wait for the next pass.
  firstFrameBatch_.clear();
  firstFrameBatch_.swap(firstFramePending_);
  for (Component* c : firstFrameBatch_) {
    if (c->destroyed_ || c->started_) continue;
    if (!c->created_ || !c->isActiveAndEnabled()) {
      firstFramePending_.push_back(c);
      continue;
    }
    c->started_ = true;
    c->OnFirstFrame();
  }
  firstFrameBatch_.clear();
}

// ------------------------------------------------------------------ frame

void Engine::Frame(double realDeltaSeconds) {
  inFrame_ = true;
  double real = realDeltaSeconds < 0 ? 0 : realDeltaSeconds;
  double capped = std::min(real, static_cast<double>(time_.maximumDeltaTime));
  time_.unscaledDeltaTime_ = static_cast<float>(real);
  time_.deltaTime_ = static_cast<float>(capped * time_.timeScale);
  time_.unscaledTime_ += real;
  time_.time_ += time_.deltaTime_;
  ++time_.frameCount_;

  CompactComponentLists();
  ui_->ProcessInput();
  RunFirstFrames();

  accumulator_ += time_.deltaTime_;
  const double step = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02;
  while (accumulator_ + 1e-7 >= step) {
    accumulator_ -= step;
    RunPhysicsStep();
    CompactComponentLists();
    RunFirstFrames();
  }

  CompactComponentLists();
  const size_t n = frameList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = frameList_[i];
    if (c->destroyed_ || !c->started_ || !c->isActiveAndEnabled()) continue;
    c->OnFrame();
    if (!(c->wants_ & Component::kWantsFrame)) frameListDirty_ = true;
  }

  RunRoutines();
  RunInvokes();
  EndOfFrame();
  inFrame_ = false;
}

void Engine::RunPhysicsStep() {
  time_.inPhysicsStep_ = true;
  const size_t n = physicsList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = physicsList_[i];
    if (c->destroyed_ || !c->started_ || !c->isActiveAndEnabled()) continue;
    c->OnPhysicsStep();
    if (!(c->wants_ & Component::kWantsPhysics)) physicsListDirty_ = true;
  }
  physics_->Step(time_.fixedDeltaTime);
  time_.inPhysicsStep_ = false;
}

// ------------------------------------------------------------------ routines

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
  if (!routine.Valid() || !owner || owner->destroyed_) return 0;
  if (!owner->object().activeInHierarchy()) {
    if (services_.log) services_.log->Warning("routine not started: its object is inactive");
    return 0;
  }
  RoutineEntry e;
  e.handle = routine.Release();
  e.owner = Handle<Component>(owner);
  e.ownerRaw = owner;
  e.id = nextRoutineId_++;
  e.resumeFrame = time_.frameCount_ + 1;
  e.resumeTime = 0;
  e.dead = false;
  e.running = false;
  routines_.push_back(e);
  const RoutineId id = e.id;
  ResumeRoutine(routines_.size() - 1);  // the first step runs now
  return id;
}

void Engine::ResumeRoutine(size_t index) {
  const RoutineId id = routines_[index].id;
  Routine::Handle h = routines_[index].handle;
  routines_[index].running = true;
  h.resume();
  // The vector may have grown during the resume (entries only get appended while
  // one runs; a running entry is never compacted away), so the index still holds.
  RoutineEntry* e = nullptr;
  if (index < routines_.size() && routines_[index].id == id) {
    e = &routines_[index];
  } else {
    for (auto& r : routines_) {
      if (r.id == id) e = &r;
    }
  }
  if (!e) return;
  e->running = false;
  auto& p = h.promise();
  if (p.done || e->dead) {
    h.destroy();
    e->handle = nullptr;
    e->dead = true;
    return;
  }
  e->resumeFrame = time_.frameCount_ + 1;
  e->resumeTime = p.waitKind == 1 ? time_.time_ + p.waitSeconds : 0.0;
}

void Engine::StopRoutine(Component* owner, RoutineId id) {
  for (auto& r : routines_) {
    if (r.id == id && r.ownerRaw == owner && !r.dead) {
      r.dead = true;
      if (!r.running && r.handle) {
        r.handle.destroy();
        r.handle = nullptr;
      }
    }
  }
}

void Engine::StopAllRoutines(Component* owner) {
  for (auto& r : routines_) {
    if (r.ownerRaw == owner && !r.dead) {
      r.dead = true;
      if (!r.running && r.handle) {
        r.handle.destroy();
        r.handle = nullptr;
      }
    }
  }
}

void Engine::RunRoutines() {
  const int64_t frame = time_.frameCount_;
  const double now = time_.time_;
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& r = routines_[i];
    if (r.dead || r.running) continue;
    if (r.resumeFrame > frame) continue;
    if (r.resumeTime > 0 && now + 1e-7 < r.resumeTime) continue;
    if (!r.owner) {
      r.dead = true;
      if (r.handle) r.handle.destroy();
      r.handle = nullptr;
      continue;
    }
    ResumeRoutine(i);
  }
  // Drop finished routines.
  size_t w = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].dead) {
      if (routines_[i].handle && !routines_[i].running) routines_[i].handle.destroy();
      continue;
    }
    if (w != i) routines_[w] = routines_[i];
    ++w;
  }
  routines_.resize(w);
}

// ------------------------------------------------------------------ delayed calls

void Engine::ScheduleInvoke(Component* owner, std::string_view name, float delay) {
  InvokeEntry e;
  e.owner = Handle<Component>(owner);
  e.name = std::string(name);
  e.time = time_.time_ + std::max(0.f, delay);
  e.frame = time_.frameCount_ + 1;
  invokes_.push_back(std::move(e));
}

void Engine::CancelInvokes(Component* owner) {
  for (auto& e : invokes_) {
    if (e.owner.get() == owner) e.owner.reset();
  }
}

void Engine::RunInvokes() {
  if (invokes_.empty()) return;
  const double now = time_.time_;
  const int64_t frame = time_.frameCount_;
  // Calls scheduled by these calls wait at least until the next frame.
  size_t count = invokes_.size();
  for (size_t i = 0; i < count; ++i) {
    if (invokes_[i].frame > frame || now + 1e-7 < invokes_[i].time) continue;
    Handle<Component> owner = invokes_[i].owner;
    std::string name = std::move(invokes_[i].name);
    invokes_[i].owner.reset();
    invokes_[i].frame = -1;  // done
    if (Component* c = owner.get()) {
      if (!c->destroyed_ && !c->CallByName(name) && services_.log) {
        services_.log->Warning("delayed call to an unknown operation: " + name);
      }
    }
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                [](const InvokeEntry& e) { return e.frame == -1 || !e.owner; }),
                 invokes_.end());
}

// ------------------------------------------------------------------ destruction

void Engine::RequestDestroy(Object* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  if (delay > 0.f) {
    delayedDestroys_.push_back({Handle<Object>(obj), time_.time_ + delay});
    return;
  }
  if (!obj->destroyQueued_) {
    obj->destroyQueued_ = true;
    destroyQueue_.push_back(obj);
  }
  if (!inFrame_ && deferDepth_ == 0) EndOfFrame();
}

void Engine::RequestDestroy(Component* c) {
  if (!c || c->destroyed_) return;
  if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), c) ==
      componentDestroyQueue_.end()) {
    componentDestroyQueue_.push_back(c);
  }
  if (!inFrame_ && deferDepth_ == 0) EndOfFrame();
}

void Engine::DestroyObjectNow(Object* root) {
  // Collect the subtree, deepest last.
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
      if (c->destroyed_) continue;
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
      }
    }
  }
  for (Object* o : tree) {
    for (auto& cp : o->components_) {
      Component* c = cp.get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->created_) c->OnDestroy();
      StopAllRoutines(c);
      CancelInvokes(c);
      c->Untrack();
    }
    o->destroyed_ = true;
    o->Untrack();
    o->transform_.Untrack();
  }
  componentsDirty_ = true;
}

void Engine::EndOfFrame() {
  // Delayed destructions whose time came.
  if (!delayedDestroys_.empty()) {
    const double now = time_.time_;
    for (auto& d : delayedDestroys_) {
      if (Object* o = d.obj.get(); o && now + 1e-7 >= d.time) {
        if (!o->destroyQueued_) {
          o->destroyQueued_ = true;
          destroyQueue_.push_back(o);
        }
        d.obj.reset();
      }
    }
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.obj; }),
                           delayedDestroys_.end());
  }

  // Destruction callbacks may destroy more; run until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Object*> objs;
    objs.swap(destroyQueue_);
    for (Object* o : objs) {
      if (!o->destroyed_) DestroyObjectNow(o);
    }
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
      }
      c->destroyed_ = true;
      if (c->created_) c->OnDestroy();
      StopAllRoutines(c);
      CancelInvokes(c);
      c->Untrack();
      componentsDirty_ = true;
    }
  }

  if (componentsDirty_) {
    componentsDirty_ = false;
    auto gone = [](const Component* c) { return c->destroyed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), gone),
                      components_.end());
    frameList_.erase(std::remove_if(frameList_.begin(), frameList_.end(), gone), frameList_.end());
    physicsList_.erase(std::remove_if(physicsList_.begin(), physicsList_.end(), gone),
                       physicsList_.end());
    newComponents_.erase(std::remove_if(newComponents_.begin(), newComponents_.end(), gone),
                         newComponents_.end());
    firstFramePending_.erase(
        std::remove_if(firstFramePending_.begin(), firstFramePending_.end(), gone),
        firstFramePending_.end());
    // Routine entries keep raw owner pointers only for comparison; drop the dead ones now.
    for (auto& r : routines_) {
      if (r.dead && r.handle && !r.running) {
        r.handle.destroy();
        r.handle = nullptr;
      }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineEntry& r) { return r.dead && !r.running; }),
                    routines_.end());
    // Free destroyed components and objects.
    for (auto& o : scene_->objects_) {
      auto& cs = o->components_;
      cs.erase(std::remove_if(cs.begin(), cs.end(),
                              [](const std::unique_ptr<Component>& c) { return c->destroyed_; }),
               cs.end());
    }
    for (auto& o : scene_->objects_) {
      if (o->destroyed_) {
        if (Transform* p = o->transform_.parent(); p && !p->object().destroyed_) {
          auto& sib = p->children_;
          sib.erase(std::remove(sib.begin(), sib.end(), &o->transform_), sib.end());
        }
      }
    }
    auto& objs = scene_->objects_;
    objs.erase(std::remove_if(objs.begin(), objs.end(),
                              [](const std::unique_ptr<Object>& o) { return o->destroyed_; }),
               objs.end());
  }

  if (hasPendingScene_) {
    hasPendingScene_ = false;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    DoLoadScene(name);
  }
}

void Engine::DoLoadScene(const std::string& name) {
  auto it = sceneBuilders_.find(name);
  if (it == sceneBuilders_.end()) {
    if (services_.log) services_.log->Warning("no scene named " + name);
    return;
  }
  // Take the kept trees out of the old scene.
  std::vector<Object*> keptRoots;
  for (auto& h : keptRoots_) {
    if (Object* o = h.get()) keptRoots.push_back(o);
  }
  keptRoots_.clear();
  auto isKept = [&](const Object* o) {
    const Transform* t = &o->transform_;
    while (t->parent()) t = t->parent();
    return std::find(keptRoots.begin(), keptRoots.end(), &t->object()) != keptRoots.end();
  };
  std::vector<std::unique_ptr<Object>> kept;
  for (auto& o : scene_->objects_) {
    if (!o->destroyed_ && isKept(o.get())) kept.push_back(std::move(o));
  }
  auto& old = scene_->objects_;
  old.erase(std::remove(old.begin(), old.end(), nullptr), old.end());
  for (auto& o : old) {
    if (!o->destroyed_ && !o->transform_.parent() && !o->destroyQueued_) {
      o->destroyQueued_ = true;
      destroyQueue_.push_back(o.get());
    }
  }
  bool wasInFrame = inFrame_;
  inFrame_ = true;  // keep EndOfFrame from recursing into a load
  hasPendingScene_ = false;
  EndOfFrame();
  inFrame_ = wasInFrame;

  auto fresh = std::make_unique<Scene>(this, name);
  for (auto& o : kept) fresh->AdoptObject(std::move(o));
  for (Object* r : keptRoots) keptRoots_.push_back(Handle<Object>(r));
  scene_ = std::move(fresh);

  DeferScope defer(*this);
  size_t firstNew = scene_->objects_.size();
  scene_->loading_ = true;
  it->second(*scene_);
  scene_->loading_ = false;
  std::vector<Object*> roots;
  for (size_t i = firstNew; i < scene_->objects_.size(); ++i) {
    Object* o = scene_->objects_[i].get();
    if (!o->transform_.parent()) roots.push_back(o);
  }
  scene_->RunCreation(roots.data(), roots.size());
  // Objects created during the creation callbacks were not building; clear any stragglers.
  for (auto& o : scene_->objects_) o->building_ = false;

  std::vector<Handle<Component>> all;
  for (auto& o : scene_->objects_) {
    for (auto& c : o->components_) all.emplace_back(c.get());
  }
  for (auto& h : all) {
    if (Component* c = h.get(); c && !c->destroyed_ && c->created_) c->OnSceneLoaded(name);
  }
}

// ------------------------------------------------------------------ application events

void Engine::Pause(bool paused) {
  DeferScope defer(*this);
  paused_ = paused;
  CompactComponentLists();
  std::vector<Handle<Component>> list(components_.begin(), components_.end());
  for (auto& h : list) {
    if (Component* c = h.get(); c && !c->destroyed_ && c->created_) c->OnPause(paused);
  }
  // Whatever the pause callbacks left unsaved is flushed now (once, not twice).
  if (paused && services_.prefs && services_.prefs->dirty()) services_.prefs->Save();
}

void Engine::Quit() {
  DeferScope defer(*this);
  CompactComponentLists();
  std::vector<Handle<Component>> list(components_.begin(), components_.end());
  for (auto& h : list) {
    if (Component* c = h.get(); c && !c->destroyed_ && c->created_) c->OnQuit();
  }
  if (services_.prefs && services_.prefs->dirty()) services_.prefs->Save();
}

}  // namespace eh
