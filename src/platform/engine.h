// The engine: owns the current scene, runs the frame loop, loads scenes by name
// and hands out the platform services; routines and delayed calls run in its
// Scheduler. A back end creates one Engine, fills in its services, publishes
// input and calls Frame().
//
// One Frame(), in order:
//   1. time: the real delta (capped by maximumDeltaTime) times timeScale is added
//   2. the interface takes this frame's pointer input (presses, clicks)
//   3. first-frame callbacks of components created since the last frame
//   4. fixed steps while the accumulated scaled time holds a whole step
//      (Time::fixedStep()): physics-step callbacks, then the collision world's
//      step (bodies move; trigger entries that began go to both objects), then
//      first-frame callbacks of anything created during the step
//   5. per-frame callbacks
//   6. routines whose wait is over, then delayed calls whose time came
//   7. end of frame: delayed destructions whose time came join the queue;
//      destroyed objects and components get OnDisable/OnDestroy and leave the
//      tree; their memory is freed once enough of it waits (and at a scene
//      load); a requested scene load happens
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/time.h"

namespace eh {

class Physics;
class Random;
class PreferenceStore;
class Log;
class Clock;
struct DeviceInfo;
class Haptics;
class Audio;
class NotificationService;
class Analytics;
class AppBridge;
class Camera;
class UISystem;
class MaterialLibrary;
class Effects;

// Services the back end supplies. The engine does not own them.
struct Services {
  PreferenceStore* prefs = nullptr;
  Log* log = nullptr;
  Clock* clock = nullptr;
  DeviceInfo* device = nullptr;
  Haptics* haptics = nullptr;
  Audio* audio = nullptr;  // null: the engine plays into a silent one of its own
  NotificationService* notifications = nullptr;
  Analytics* analytics = nullptr;
  AppBridge* bridge = nullptr;
};

class Engine {
 public:
  explicit Engine(Services services, uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Runs one frame of `realDeltaSeconds` (capped by time().maximumDeltaTime).
  void Frame(double realDeltaSeconds);

  // Scenes: a builder creates a scene's objects; LoadScene happens at the end of
  // the frame (or at once when no frame is running).
  using SceneBuilder = std::function<void(Scene&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  void LoadScene(const std::string& name);
  bool HasScene(const std::string& name) const;
  Scene& scene() { return *scene_; }
  // Keeps a root object (and its tree) alive across scene loads.
  void KeepAcrossLoads(Object* root);

  // Object templates by name (registered by the scenes; survive scene loads).
  void RegisterTemplate(ObjectTemplate tmpl);
  const ObjectTemplate* FindTemplate(const std::string& name) const;

  // Execution order per component type (lower first; default 0).
  template <class T>
  void SetExecutionOrder(int order) {
    executionOrder_[std::type_index(typeid(T))] = order;
    orderByType_.clear();
  }
  int ExecutionOrderOf(const std::type_info& t) const;

  // Application events from the back end.
  void Pause(bool paused);  // OnPause(paused) on every live component
  void Quit();              // OnQuit on every live component, then the store is flushed
  bool paused() const { return paused_; }

  // False in a run that nothing draws (the simulator): components may then
  // skip work that only shows, keeping everything play and the game's random
  // numbers depend on. True by default.
  bool drawsVisuals() const { return drawsVisuals_; }
  void SetDrawsVisuals(bool draws) { drawsVisuals_ = draws; }

  Time& time() { return time_; }
  Input& input() { return input_; }
  // Routines and delayed calls (Component::StartRoutine and Invoke go there).
  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return *random_; }
  Physics& physics() { return *physics_; }
  UISystem& ui() { return *ui_; }
  // Looks that change nothing in play (ripples, pops, flashes); cleared by a scene load.
  Effects& effects() { return *effects_; }
  // Materials are engine-wide assets: they survive scene loads.
  MaterialLibrary& materials() { return *materials_; }
  const Services& services() const { return services_; }
  // Each service must have been supplied by the back end (asserted in debug builds).
  PreferenceStore& prefs() { return Need(services_.prefs, "Engine::prefs: no store"); }
  Log& log() { return Need(services_.log, "Engine::log: no log"); }
  Clock& clock() { return Need(services_.clock, "Engine::clock: no clock"); }
  DeviceInfo& device() { return Need(services_.device, "Engine::device: no device facts"); }
  Haptics& haptics() { return Need(services_.haptics, "Engine::haptics: no haptics"); }
  Audio& audio() { return Need(services_.audio, "Engine::audio: no audio"); }
  NotificationService& notifications() {
    return Need(services_.notifications, "Engine::notifications: no notification service");
  }
  Analytics& analytics() { return Need(services_.analytics, "Engine::analytics: no analytics"); }
  AppBridge& bridge() { return Need(services_.bridge, "Engine::bridge: no application bridge"); }
  // First enabled camera tagged "MainCamera" in the scene, else the first camera.
  Camera* mainCamera();

  // The table behind every handle to this engine's objects, components and materials.
  detail::SlotTable& handles() { return handles_; }

  // Counters for tests and benchmarks.
  size_t liveHandleCount() const { return handles_.LiveCount(); }
  size_t liveRoutineCount() const { return scheduler_.liveRoutineCount(); }
  size_t pendingInvokeCount() const { return scheduler_.pendingInvokeCount(); }

  // Internal: called by the scene graph.
  // Takes a new component into the callback lists; returns its creation index.
  uint64_t RegisterComponent(Component* c);
  // A component that waits for its first frame (not created, or not active and
  // enabled), or that left the callback lists while not active and enabled, is
  // left out of the engine's passes until this is called for it: on creation,
  // enabling and activation. Cheap for any other component.
  void WakeFirstFrame(Component* c) {
    if (c->state_ & (Component::kFirstFrameParked | Component::kOffFrameList | Component::kOffPhysicsList)) {
      Wake(c);
    }
  }
  // A count that changes whenever the object tree or the interface components
  // in it (rects, canvases, canvas groups) change: reparenting, adding one of
  // them, freeing one. The interface keeps what it finds in the tree while it
  // stays the same; the components' fields are not part of it.
  uint64_t interfaceStructure() const { return interfaceStructure_; }
  void InterfaceStructureChanged() { ++interfaceStructure_; }
  // Internal: a scene freed without its objects' destruction marks their
  // components destroyed and calls this, so no list keeps them once freed.
  void ForgetDestroyedComponents();
  // Order of creation for a new object.
  uint64_t NextObjectSequence() { return nextObjectSeq_++; }
  // Queues `obj` for destruction once `delaySeconds` of scaled time have passed.
  void DestroyAfter(Object* obj, float delaySeconds);
  // Outside a frame (and outside a DeferScope) runs the end of frame now, so
  // that a destruction requested there happens at once.
  void EndOfFrameIfIdle();
  bool inFrame() const { return inFrame_; }
  // Outside a frame, destruction happens at once unless deferred by this scope
  // (used while callbacks walk object lists).
  // With flush false the requests wait for the next end of frame instead, so a
  // caller holding a pointer (AddComponent, Instantiate, SetActive) keeps it valid.
  struct DeferScope {
    explicit DeferScope(Engine& e, bool flushAtEnd = true) : engine(e), flush(flushAtEnd) {
      ++engine.deferDepth_;
    }
    ~DeferScope() {
      if (--engine.deferDepth_ == 0 && !engine.inFrame_ && flush) engine.EndOfFrame();
    }
    Engine& engine;
    bool flush;
  };

 private:
  template <class S>
  static S& Need(S* service, [[maybe_unused]] const char* what) {
#ifndef NDEBUG
    if (service == nullptr) {
      std::fprintf(stderr, "eh: %s\n", what);
      std::abort();
    }
#endif
    return *service;
  }

  struct DelayedDestroy {
    Handle<Object> obj;
    double time;
  };

  void ListForFirstFrame(Component* c);
  void Wake(Component* c);
  // Puts `c` back into `list` in callback order; a pass under way over that
  // list still reaches it if it runs after the component being called.
  void Relist(std::vector<Component*>& list, Component* c);
  // Takes out of a callback list what no longer takes its calls, and what is
  // not active and enabled now (marked `off`, so that waking lists it again).
  static void DropFromList(std::vector<Component*>& list, bool (Component::*takes)() const, uint8_t off);
  void AdvanceTime(double realDeltaSeconds);
  void RunFirstFrames();
  void RunFixedSteps();
  void RunPhysicsStep(float step);
  void RunFrameCallbacks();
  template <class Call>
  void RunPass(std::vector<Component*>& list, size_t& stale, uint8_t wants, Call call);
  void EndOfFrame();
  // Runs the destruction that is due; frees what waits once enough does (all
  // of it with `freeAll`).
  void FlushDestruction(bool freeAll = false);
  bool FreeingDue() const;
  void FreeWaiting();
  void DoLoadScene(const std::string& name);
  void CompactComponentLists();
  void DropFromFrameList();
  void DropFromPhysicsList();
  // True when `waiting` things are enough, and a fair share of `of`, to be worth a pass.
  static bool ShareDue(size_t waiting, size_t of);

  detail::SlotTable handles_;  // first in, last out: everything tracked goes before it
  Services services_;
  std::unique_ptr<Audio> ownAudio_;  // when the back end supplies none
  Time time_;
  Input input_;
  Scheduler scheduler_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<UISystem> ui_;
  std::unique_ptr<Effects> effects_;
  std::unique_ptr<MaterialLibrary> materials_;
  std::unique_ptr<Scene> scene_;
  std::map<std::string, SceneBuilder> sceneBuilders_;
  std::unordered_map<std::string, ObjectTemplate> templates_;
  std::unordered_map<std::type_index, int> executionOrder_;
  // The answers so far by type_info address: every new component asks, and a
  // type_index hashes the type's name.
  mutable std::unordered_map<const std::type_info*, int> orderByType_;
  std::vector<Handle<Object>> keptRoots_;
  Handle<Camera> mainCamera_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;

  // Components in callback order (execution order, then creation).
  std::vector<Component*> components_;
  // Ordered subsets of components_ that take per-frame / physics-step calls and
  // are active and enabled, or were when last looked at (the passes skip the
  // others and the lists drop them later; waking lists them again). A type
  // that keeps the base's callback never joins; one whose call falls back to
  // the base's stops taking them after that call.
  std::vector<Component*> frameList_;
  std::vector<Component*> physicsList_;
  // Entries that stopped taking calls, or were passed over as not active and
  // enabled, since the list was last cleared of them (a hint, not a count).
  size_t frameListStale_ = 0;
  size_t physicsListStale_ = 0;
  // The pass under way over a callback list: the entry being called and the
  // end of what it visits.
  struct Pass {
    std::vector<Component*>* list = nullptr;
    size_t index = 0, end = 0;
  };
  Pass pass_;
  std::vector<Component*> newListed_;  // new components joining one list, in callback order
  std::vector<Component*> newComponents_;
  std::vector<Component*> firstFramePending_;
  std::vector<Component*> firstFrameBatch_;
  std::vector<Component*> scratch_;
  uint64_t nextSeq_ = 1;
  uint64_t nextObjectSeq_ = 1;
  uint64_t interfaceStructure_ = 1;

  // Destroyed things are freed (and stale list entries dropped) once they are
  // at least this many and at least this share (1/n) of the list they are in.
  static constexpr size_t kFreeAtLeast = 64;
  static constexpr size_t kFreeShare = 16;
  std::vector<DelayedDestroy> delayedDestroys_;
  double nextDelayedDestroy_ = std::numeric_limits<double>::infinity();  // earliest time in it
  double accumulator_ = 0.0;
  bool inFrame_ = false;
  bool flushing_ = false;  // inside FlushDestruction: new requests only queue
  int deferDepth_ = 0;
  bool paused_ = false;
  bool drawsVisuals_ = true;
};

}  // namespace eh
