#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/effects.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefetch.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace eh {

Engine::Engine(Services services, uint64_t seed)
    : services_(services),
      scheduler_(time_, services.log),
      random_(std::make_unique<Random>(seed)),
      physics_(std::make_unique<Physics>()),
      ui_(std::make_unique<UISystem>(this)),
      effects_(std::make_unique<Effects>()),
      materials_(std::make_unique<MaterialLibrary>(&handles_)),
      scene_(std::make_unique<Scene>(this, "")) {
  components_.reserve(1024);
  if (!services_.audio) {
    ownAudio_ = std::make_unique<Audio>();
    services_.audio = ownAudio_.get();
  }
}

Engine::~Engine() {
  // Tear the scene down with the usual callbacks so nothing dangles.
  if (scene_) {
    ++deferDepth_;
    std::vector<Object*> roots;
    for (auto& o : scene_->objects()) {
      if (!o->destroyed() && !o->transform().parent()) roots.push_back(o.get());
    }
    for (Object* o : roots) scene_->Destroy(o);
    keptRoots_.clear();
    hasPendingScene_ = false;
    EndOfFrame();
    --deferDepth_;
  }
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
  while (root->transform().parent()) root = &root->transform().parent()->object();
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

int Engine::ExecutionOrderOf(const std::type_info& t) const {
  if (auto known = orderByType_.find(&t); known != orderByType_.end()) return known->second;
  auto it = executionOrder_.find(std::type_index(t));
  const int order = it == executionOrder_.end() ? 0 : it->second;
  orderByType_.emplace(&t, order);
  return order;
}

Camera* Engine::mainCamera() {
  // Renderers and bots ask every frame: keep the answer while it still holds.
  if (Camera* cached = mainCamera_.get()) {
    if (cached->isActiveAndEnabled() && cached->object().CompareTag("MainCamera")) return cached;
  }
  mainCamera_.reset();
  Camera* first = nullptr;
  for (auto& o : scene_->objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      auto* cam = dynamic_cast<Camera*>(c.get());
      if (!cam || !cam->enabled()) continue;
      if (o->CompareTag("MainCamera")) {
        mainCamera_ = cam;
        return cam;
      }
      if (!first) first = cam;
    }
  }
  return first;
}

// ------------------------------------------------------------------ components

uint64_t Engine::RegisterComponent(Component* c) {
  newComponents_.push_back(c);
  firstFramePending_.push_back(c);
  return nextSeq_++;
}

namespace {
// The passes over the callback lists fetch the component this many entries
// ahead: the lists are in callback order, not in memory order.
constexpr size_t kPrefetchAhead = 8;

// Callback order: execution order, then creation.
bool RunsBefore(const Component* a, const Component* b) {
  return a->executionOrder() != b->executionOrder() ? a->executionOrder() < b->executionOrder()
                                                    : a->creationIndex() < b->creationIndex();
}
}  // namespace

bool Engine::ShareDue(size_t waiting, size_t of) {
  return waiting >= std::max(kFreeAtLeast, of / kFreeShare);
}

void Engine::DropFromList(std::vector<Component*>& list, bool (Component::*takes)() const, uint8_t off) {
  std::erase_if(list, [&](Component* c) {
    if (c->destroyed() || !(c->*takes)()) return true;
    if (c->isActiveAndEnabled()) return false;
    c->state_ |= off;
    return true;
  });
}

void Engine::DropFromFrameList() {
  assert(pass_.list != &frameList_ && "the per-frame list changed under its own pass");
  frameListStale_ = 0;
  DropFromList(frameList_, &Component::takesFrames, Component::kOffFrameList);
}

void Engine::DropFromPhysicsList() {
  assert(pass_.list != &physicsList_ && "the physics-step list changed under its own pass");
  physicsListStale_ = 0;
  DropFromList(physicsList_, &Component::takesPhysicsSteps, Component::kOffPhysicsList);
}

void Engine::Relist(std::vector<Component*>& list, Component* c) {
  const auto at = std::upper_bound(list.begin(), list.end(), c, RunsBefore);
  const size_t position = static_cast<size_t>(at - list.begin());
  list.insert(at, c);
  if (pass_.list == &list) {
    ++pass_.end;
    if (position <= pass_.index) ++pass_.index;  // it runs before the one being called
  }
}

void Engine::Wake(Component* c) {
  if (c->state_ & Component::kFirstFrameParked) ListForFirstFrame(c);
  if (c->destroyed() || !c->isActiveAndEnabled()) return;
  if (c->state_ & Component::kOffFrameList) {
    c->state_ &= static_cast<uint8_t>(~Component::kOffFrameList);
    Relist(frameList_, c);
  }
  if (c->state_ & Component::kOffPhysicsList) {
    c->state_ &= static_cast<uint8_t>(~Component::kOffPhysicsList);
    Relist(physicsList_, c);
  }
}

void Engine::CompactComponentLists() {
  // Components that stopped taking calls are skipped by the passes; the lists
  // lose them once they are a fair share.
  if (frameListStale_ > 0 && ShareDue(frameListStale_, frameList_.size())) DropFromFrameList();
  if (physicsListStale_ > 0 && ShareDue(physicsListStale_, physicsList_.size())) DropFromPhysicsList();
  if (newComponents_.empty()) return;
  StableSortComponents(newComponents_, RunsBefore);
  auto mergeInto = [&](std::vector<Component*>& list, const std::vector<Component*>& joining) {
    // Everything that runs before the first new component stays where it is;
    // only the tail after it (usually short: new components run late) is merged.
    const auto from = std::upper_bound(list.begin(), list.end(), joining.front(), RunsBefore);
    scratch_.assign(from, list.end());
    list.erase(from, list.end());
    std::merge(scratch_.begin(), scratch_.end(), joining.begin(), joining.end(), std::back_inserter(list),
               RunsBefore);
  };
  mergeInto(components_, newComponents_);
  // The passes' lists take a new component only while it is active and
  // enabled; one that is not waits off the list until it wakes.
  auto joining = [&](bool (Component::*takes)() const, uint8_t off) {
    newListed_.clear();
    for (Component* c : newComponents_) {
      if (c->destroyed() || !(c->*takes)()) continue;
      if (c->isActiveAndEnabled()) {
        newListed_.push_back(c);
      } else {
        c->state_ |= off;
      }
    }
    return !newListed_.empty();
  };
  if (joining(&Component::takesFrames, Component::kOffFrameList)) mergeInto(frameList_, newListed_);
  if (joining(&Component::takesPhysicsSteps, Component::kOffPhysicsList)) mergeInto(physicsList_, newListed_);
  newComponents_.clear();
}

void Engine::ListForFirstFrame(Component* c) {
  c->state_ &= static_cast<uint8_t>(~Component::kFirstFrameParked);
  firstFramePending_.push_back(c);
}

void Engine::RunFirstFrames() {
  if (firstFramePending_.empty()) return;
  // Components woken since the last pass join the list out of order.
  if (!std::is_sorted(firstFramePending_.begin(), firstFramePending_.end(), RunsBefore)) {
    StableSortComponents(firstFramePending_, RunsBefore);
  }
  // Components created by these callbacks wait for the next pass; one that
  // cannot take its first frame yet (an inactive pooled object's, say) waits
  // outside the passes until WakeFirstFrame lists it again.
  firstFrameBatch_.clear();
  firstFrameBatch_.swap(firstFramePending_);
  for (Component* c : firstFrameBatch_) {
    if (!c->DeliverFirstFrame()) c->state_ |= Component::kFirstFrameParked;
  }
  firstFrameBatch_.clear();
}

// ------------------------------------------------------------------ frame

void Engine::Frame(double realDeltaSeconds) {
  inFrame_ = true;
  AdvanceTime(realDeltaSeconds);
  effects_->Advance(std::min(time_.unscaledDeltaTime_, time_.maximumDeltaTime));
  CompactComponentLists();
  ui_->ProcessInput();
  RunFirstFrames();
  RunFixedSteps();
  RunFrameCallbacks();
  scheduler_.RunRoutines();
  scheduler_.RunInvokes();
  EndOfFrame();
  inFrame_ = false;
}

void Engine::AdvanceTime(double realDeltaSeconds) {
  double real = realDeltaSeconds < 0 ? 0 : realDeltaSeconds;
  double capped = std::min(real, static_cast<double>(time_.maximumDeltaTime));
  time_.unscaledDeltaTime_ = static_cast<float>(real);
  time_.deltaTime_ = static_cast<float>(capped * time_.timeScale);
  time_.unscaledTime_ += real;
  time_.time_ += time_.deltaTime_;
  ++time_.frameCount_;
}

void Engine::RunFixedSteps() {
  assert(time_.fixedDeltaTime > 0.f && "Time::fixedDeltaTime must be positive");
  accumulator_ += time_.deltaTime_;
  const float step = time_.fixedStep();
  while (accumulator_ + 1e-7 >= step) {
    accumulator_ -= step;
    RunPhysicsStep(step);
    CompactComponentLists();
    RunFirstFrames();
  }
}

// One pass of a callback list. A component woken by an earlier one's call
// joins the list at once (Relist moves the pass along with it); one passed over
// as not active and enabled, or that stopped taking the calls, counts towards
// the list's next clearing.
template <class Call>
void Engine::RunPass(std::vector<Component*>& list, size_t& stale, uint8_t wants, Call call) {
  const auto takes = [wants](const Component* c) { return (c->wants_ & wants) != 0; };
  pass_ = {&list, 0, list.size()};
  for (; pass_.index < pass_.end; ++pass_.index) {
    const size_t i = pass_.index;
    if (i + kPrefetchAhead < pass_.end) Prefetch(list[i + kPrefetchAhead]);
    Component* c = list[i];
    if (c->destroyed() || !takes(c)) continue;
    if (!c->isActiveAndEnabled()) {
      ++stale;
      continue;
    }
    if (!c->started()) continue;
    call(c);
    if (!takes(c)) ++stale;
  }
  pass_ = {};
}

void Engine::RunPhysicsStep(float step) {
  time_.stepDelta_ = step;
  time_.inPhysicsStep_ = true;
  RunPass(physicsList_, physicsListStale_, Component::kWantsPhysics, [](Component* c) { c->OnPhysicsStep(); });
  physics_->Step(step);
  time_.inPhysicsStep_ = false;
}

void Engine::RunFrameCallbacks() {
  CompactComponentLists();
  RunPass(frameList_, frameListStale_, Component::kWantsFrame, [](Component* c) { c->OnFrame(); });
}

// ------------------------------------------------------------------ destruction

void Engine::DestroyAfter(Object* obj, float delaySeconds) {
  if (!obj || obj->destroyed()) return;
  const double at = time_.time() + delaySeconds;
  delayedDestroys_.push_back({Handle<Object>(obj), at});
  nextDelayedDestroy_ = std::min(nextDelayedDestroy_, at);
}

void Engine::EndOfFrameIfIdle() {
  if (!inFrame_ && deferDepth_ == 0 && !flushing_) EndOfFrame();
}

void Engine::EndOfFrame() {
  // Outside a frame destruction happens at once, memory and all.
  FlushDestruction(/*freeAll=*/!inFrame_);
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    DoLoadScene(name);
  }
}

void Engine::FlushDestruction(bool freeAll) {
  // Destruction callbacks that destroy more only queue it: this pass takes it.
  if (flushing_) return;
  flushing_ = true;
  // Most frames no timer is due: the earliest one says so without a walk.
  if (const double now = time_.time(); !delayedDestroys_.empty() && now + 1e-7 >= nextDelayedDestroy_) {
    nextDelayedDestroy_ = std::numeric_limits<double>::infinity();
    for (auto& d : delayedDestroys_) {
      if (Object* o = d.obj.get(); o && now + 1e-7 >= d.time) {
        o->scene().Destroy(o);
        d.obj.reset();
      } else if (o) {
        nextDelayedDestroy_ = std::min(nextDelayedDestroy_, d.time);
      }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.obj; });
  }
  const bool destroyed = scene_->RunDestruction();
  if (destroyed) scene_->SettleDestroyed();
  if (freeAll || (destroyed && FreeingDue())) FreeWaiting();
  flushing_ = false;
}

bool Engine::FreeingDue() const {
  // Freeing walks every list and object: wait until the destroyed ones are a
  // fair share of them, so that it costs about what was destroyed.
  const size_t objects = scene_->waitingObjects();
  const size_t components = scene_->waitingComponents();
  return ShareDue(objects, scene_->objects().size()) || ShareDue(components, components_.size());
}

void Engine::FreeWaiting() {
  if (scene_->waitingObjects() == 0 && scene_->waitingComponents() == 0) return;
  ForgetDestroyedComponents();
  scheduler_.DropStopped();
  scene_->FreeDestroyed();
}

void Engine::ForgetDestroyedComponents() {
  auto gone = [](const Component* c) { return c->destroyed(); };
  std::erase_if(components_, gone);
  DropFromFrameList();
  DropFromPhysicsList();
  std::erase_if(newComponents_, gone);
  std::erase_if(firstFramePending_, gone);
}

void Engine::DoLoadScene(const std::string& name) {
  auto it = sceneBuilders_.find(name);
  if (it == sceneBuilders_.end()) {
    if (services_.log) services_.log->Warning("no scene named " + name);
    return;
  }
  // The kept trees leave the old scene; everything else in it is destroyed.
  std::vector<Object*> keptRoots;
  for (auto& h : keptRoots_) {
    if (Object* o = h.get()) keptRoots.push_back(o);
  }
  keptRoots_.clear();
  std::vector<std::unique_ptr<Object>> kept = scene_->TakeTrees(keptRoots);
  hasPendingScene_ = false;
  FlushDestruction(/*freeAll=*/true);
  effects_->Clear();

  scene_ = std::make_unique<Scene>(this, name, std::move(kept));
  InterfaceStructureChanged();
  for (Object* r : keptRoots) keptRoots_.push_back(Handle<Object>(r));

  DeferScope defer(*this);
  scene_->Build(it->second);
  std::vector<Handle<Component>> all;
  for (auto& o : scene_->objects()) {
    for (auto& c : o->components()) all.emplace_back(c.get());
  }
  for (auto& h : all) {
    if (Component* c = h.get(); c && !c->destroyed() && c->created()) c->OnSceneLoaded(name);
  }
}

// ------------------------------------------------------------------ application events

void Engine::Pause(bool paused) {
  DeferScope defer(*this);
  paused_ = paused;
  // A paused application is silent.
  services_.audio->SetSuspended(paused);
  CompactComponentLists();
  std::vector<Handle<Component>> list(components_.begin(), components_.end());
  for (auto& h : list) {
    if (Component* c = h.get(); c && !c->destroyed() && c->created()) c->OnPause(paused);
  }
  // Whatever the pause callbacks left unsaved is flushed now (once, not twice).
  if (paused && services_.prefs && services_.prefs->dirty()) services_.prefs->Save();
}

void Engine::Quit() {
  DeferScope defer(*this);
  CompactComponentLists();
  std::vector<Handle<Component>> list(components_.begin(), components_.end());
  for (auto& h : list) {
    if (Component* c = h.get(); c && !c->destroyed() && c->created()) c->OnQuit();
  }
  if (services_.prefs && services_.prefs->dirty()) services_.prefs->Save();
}

}  // namespace eh
