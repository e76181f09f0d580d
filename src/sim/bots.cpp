#include "sim/bots.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "blackhole/player_controller.h"
#include "obstacles/obstacle.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/prefetch.h"
#include "stages/alien.h"
#include "stages/boss.h"
#include "stages/object_spawn_manager.h"
#include "state/game_controller.h"

namespace eh::sim {

Button* FindButton(Engine& engine, std::string_view name) {
  // The scene's buttons in scene order: the first object of that name with a
  // button, and its first button.
  for (Component* c : engine.scene().interfaceComponents()) {
    if (c->kind() != Component::Kind::Button) continue;
    const Object& o = c->object();
    if (!o.destroyed() && o.name == name) return static_cast<Button*>(c);
  }
  return nullptr;
}

namespace {

// For messages: the name of the topmost touch-taking graphic at a screen point
// (the interface's own rule, approximated: sorting order, then scene order).
std::string TopGraphicAt(Engine& engine, Vec2 pixel) {
  const Vec2 p = MapCanvas(engine.input().screenWidth(), engine.input().screenHeight()).ToCanvas(pixel);
  std::string top;
  int topOrder = 0;
  for (const auto& o : engine.scene().objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    const Graphic* g = o->GetComponent<Graphic>();
    const UIRect* r = o->GetComponent<UIRect>();
    if (!g || !r || !g->raycastTarget() || !g->Visible() || !RectContains(r->CanvasRect(), p)) continue;
    bool blocks = true;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &o->transform(); t; t = t->parent()) {
      if (const auto* cg = t->object().GetComponent<CanvasGroup>(); cg && !cg->blocksRaycasts) blocks = false;
      if (const auto* c = t->object().GetComponent<Canvas>()) canvas = c;
    }
    const int order = canvas ? canvas->sortingOrder : 0;
    if (blocks && (top.empty() || order >= topOrder)) {
      top = o->name;
      topOrder = order;
    }
  }
  return top;
}

}  // namespace

bool ButtonTapPoint(Engine& engine, const Button& button, Vec2* point, std::string* why) {
  const Object& o = button.object();
  if (!o.activeInHierarchy() || !button.enabled()) {
    *why = "it is hidden (its object is inactive)";
    return false;
  }
  const Graphic* look = button.targetGraphic ? button.targetGraphic.get() : o.GetComponent<Graphic>();
  if (look && !look->Visible()) {
    *why = "it is not visible";
    return false;
  }
  if (!button.IsInteractable()) {
    *why = "it is not interactable";
    return false;
  }
  const UIRect* rect = button.GetComponent<UIRect>();
  if (!rect) {
    *why = "it has no screen rectangle";
    return false;
  }
  const int w = engine.input().screenWidth(), h = engine.input().screenHeight();
  const Vec4 r = rect->ScreenRect(w, h);
  const Vec2 c(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
  char at[64];
  std::snprintf(at, sizeof at, "(%.0f, %.0f)", c.x, c.y);
  if (c.x < 0.f || c.y < 0.f || c.x > static_cast<float>(w) || c.y > static_cast<float>(h)) {
    *why = std::string("its centre ") + at + " is off the screen";
    return false;
  }
  const Button* top = engine.ui().ButtonAt(c);
  if (top != &button) {
    *why = top ? "a tap at " + std::string(at) + " reaches button '" + top->object().name + "' instead"
               : "a tap at " + std::string(at) + " is stopped by something on top of it ('" +
                     TopGraphicAt(engine, c) + "')";
    return false;
  }
  *point = c;
  return true;
}

Bot::~Bot() = default;
void Bot::Finish(GameHost& host) {
  if (host.running()) host.touches().Up(0);
}

namespace {

class IdleBot : public Bot {
 public:
  void BeforeFrame(GameHost&) override {}
};

class TapperBot : public Bot {
 public:
  void BeforeFrame(GameHost& host) override { Tap(host); }
  void Finish(GameHost& host) override {
    Bot::Finish(host);
    down_ = false;
  }

 protected:
  static constexpr int kScanPeriod = 10;     // frames between looks for new objects
  static constexpr int kMaxHoldFrames = 45;  // frames on one target before giving it up

  void Release(GameHost& host) {
    if (down_) host.touches().Up(0);
    down_ = false;
    targetObstacle_.reset();
    targetAlien_.reset();
  }

  void Tap(GameHost& host) {
    Engine& e = *host.engine();
    if (--framesToScan_ <= 0) {
      Rescan(e);
      framesToScan_ = kScanPeriod;
    }
    if (--framesToForgetUI_ <= 0) ForgetUI();
    const Camera* cam = e.mainCamera();
    if (!cam) {
      Release(host);
      return;
    }
    Vec2 p;
    // A target that will not die under the finger (out of reach) is given up.
    if (TargetAlive() && ++heldFrames_ <= kMaxHoldFrames && OnScreen(e, ToScreen(*cam, TargetPosition()), &p) &&
        !OverUI(e, p)) {
      if (down_) {
        host.touches().Move(0, p);
      } else {
        host.touches().Down(0, p);
        down_ = true;
      }
      return;
    }
    heldFrames_ = 0;
    if (!ChooseTarget(e, *cam, &p)) {
      Release(host);
      return;
    }
    // A fresh touch for the new target.
    if (down_) host.touches().Up(0);
    host.touches().Down(0, p);
    down_ = true;
  }

  // Forget what is known of where the interface lies (after a press it may have moved).
  void ForgetUI() {
    uiKnown_ = false;
    framesToForgetUI_ = kUIPeriod;
  }

  bool down_ = false;

 private:
  static constexpr int kUIPeriod = 20;  // frames a look at the interface is trusted

  // Whether a point lies under the interface. The interface's own test walks
  // the whole scene, so the touch-taking rectangles are collected once per
  // period (and after every press) and points are tested against them.
  bool OverUI(Engine& e, Vec2 p) {
    if (!uiKnown_) {
      CollectBlockingRects(e, &uiRects_);
      uiKnown_ = true;
    }
    for (const Vec4& r : uiRects_) {
      if (RectContains(r, p)) return true;
    }
    return false;
  }

  std::vector<Vec4> uiRects_;
  bool uiKnown_ = false;
  int framesToForgetUI_ = 0;

  struct Candidate {
    float distance2;
    Obstacle* obstacle;
    Alien* alien;
  };

  // The living obstacles and aliens, in scene order, from the scene's lists of
  // the objects with those tags; the object a few places on is asked for
  // meanwhile.
  void Rescan(Engine& e) {
    obstacles_.swap(previousObstacles_);
    obstacles_.clear();
    aliens_.clear();
    size_t before = 0;  // place in previousObstacles_, which is in scene order too
    const std::vector<Object*>& tagged = e.scene().Tagged("Obstacles");
    for (size_t i = 0; i < tagged.size(); ++i) {
      if (i + kScanAhead < tagged.size()) Prefetch(tagged[i + kScanAhead]);
      const Object* o = tagged[i];
      if (o->destroyed() || !o->activeInHierarchy()) continue;
      if (Obstacle* ob = ObstacleOf(*o, &before)) obstacles_.push_back(Seen<Obstacle>::Of(ob, &ob->isDead));
    }
    for (const Object* o : e.scene().Tagged("Alien")) {
      if (o->destroyed() || !o->activeInHierarchy()) continue;
      if (Alien* a = o->GetComponent<Alien>()) aliens_.push_back(Seen<Alien>::Of(a, &a->isAlive));
    }
  }

  // o->GetComponent<Obstacle>(), answered by the last scan when it found one on
  // o that still exists: components are only ever added behind the others, so
  // the first obstacle component stays the first while it lives.
  Obstacle* ObstacleOf(const Object& o, size_t* before) const {
    const uint64_t seq = o.creationIndex();
    const auto& prev = previousObstacles_;
    while (*before < prev.size() && prev[*before].seq < seq) ++*before;
    if (*before < prev.size() && prev[*before].seq == seq) {
      Obstacle* known = prev[*before].ref.get();
      if (known != nullptr && &known->object() == &o) return known;
    }
    return o.GetComponent<Obstacle>();
  }

  static Vec2 ToScreen(const Camera& cam, const Vec3& world) {
    const Vec3 s = cam.WorldToScreenPoint(Vec3(world.x, 0.f, world.z));
    return Vec2(s.x, s.y);
  }

  static bool OnScreen(Engine& e, Vec2 p, Vec2* out) {
    const float w = static_cast<float>(e.input().screenWidth());
    const float h = static_cast<float>(e.input().screenHeight());
    if (!(p.x >= 2.f && p.y >= 2.f && p.x <= w - 2.f && p.y <= h - 2.f)) return false;
    *out = p;
    return true;
  }

  bool TargetAlive() const {
    if (Alien* a = targetAlien_.get()) return a->isAlive && a->object().activeInHierarchy();
    if (Obstacle* o = targetObstacle_.get()) return !o->isDead && o->object().activeInHierarchy();
    return false;
  }

  Vec3 TargetPosition() const {
    if (Alien* a = targetAlien_.get()) return a->transform().position();
    return targetObstacle_->transform().position();
  }

  bool ChooseTarget(Engine& e, const Camera& cam, Vec2* point) {
    const Obstacle* previousObstacle = targetObstacle_.get();
    const Alien* previousAlien = targetAlien_.get();
    targetObstacle_.reset();
    targetAlien_.reset();
    candidates_.clear();
    auto add = [&](const Vec3& p, Obstacle* o, Alien* a) {
      candidates_.push_back({p.x * p.x + p.z * p.z, o, a});
    };
    for (size_t i = 0; i < obstacles_.size(); ++i) {
      if (i + kAhead < obstacles_.size()) obstacles_[i + kAhead].Ask();
      Obstacle* o = obstacles_[i].ref.get();
      if (o && o != previousObstacle && !o->isDead && o->object().activeInHierarchy()) {
        add(o->transform().position(), o, nullptr);
      }
    }
    for (const auto& r : aliens_) {
      Alien* a = r.ref.get();
      if (a && a != previousAlien && a->isAlive && a->object().activeInHierarchy()) {
        add(a->transform().position(), nullptr, a);
      }
    }
    // The nearest few that can be touched: on screen and not under the interface.
    constexpr size_t kTries = 6;
    const size_t n = std::min(kTries, candidates_.size());
    std::partial_sort(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(n),
                      candidates_.end(), [](const Candidate& a, const Candidate& b) {
                        return a.distance2 < b.distance2;
                      });
    for (size_t i = 0; i < n; ++i) {
      const Candidate& c = candidates_[i];
      const Vec3 world = c.alien ? c.alien->transform().position() : c.obstacle->transform().position();
      Vec2 p;
      if (!OnScreen(e, ToScreen(cam, world), &p)) continue;
      if (OverUI(e, p)) continue;
      if (c.alien) {
        targetAlien_ = c.alien;
      } else {
        targetObstacle_ = c.obstacle;
      }
      *point = p;
      return true;
    }
    return false;
  }

  // A target found by a scan: the reference that says whether it still lives,
  // and where it and its object lay then, to ask for their memory ahead of use
  // (asking for memory that has been freed since is harmless).
  template <class T>
  struct Seen {
    Ref<T> ref;
    const void* state;   // the field that says whether it is alive
    const char* object;  // the object's flags and transform
    uint64_t seq;        // the object's creation index
    static Seen Of(T* c, const bool* alive) {
      const Object& o = c->object();
      return {Ref<T>(c), alive, reinterpret_cast<const char*>(&o), o.creationIndex()};
    }
    void Ask() const {
      Prefetch(state);
      Prefetch(object);
      Prefetch(object + 64);
    }
  };
  // List places between a prefetch and its use: the scan does little per object.
  static constexpr size_t kScanAhead = 32;
  static constexpr size_t kAhead = 12;

  std::vector<Seen<Obstacle>> obstacles_;
  std::vector<Seen<Obstacle>> previousObstacles_;  // the scan before
  std::vector<Seen<Alien>> aliens_;
  std::vector<Candidate> candidates_;
  int framesToScan_ = 0;
  int heldFrames_ = 0;
  Ref<Obstacle> targetObstacle_;
  Ref<Alien> targetAlien_;
};

class GreedyBot : public TapperBot {
 public:
  void BeforeFrame(GameHost& host) override {
    Engine& e = *host.engine();
    if (pressing_) {
      // The finger went down on a button last frame: lifting it clicks.
      host.touches().Up(0);
      pressing_ = false;
      down_ = false;
      return;
    }
    if (--framesToCheck_ <= 0) {
      framesToCheck_ = kCheckPeriod;
      Vec2 p;
      if (PickButton(e, &p)) {
        Release(host);
        ForgetUI();
        // The press lifts the finger: a boss fight's swipe starts afresh after it.
        swiping_ = false;
        host.touches().Down(0, p);
        pressing_ = true;
        return;
      }
    }
    ObjectSpawnManager* sm = ObjectSpawnManager::instance.get();
    if (sm && sm->isOnBossFight && BossOnField(e, &boss_)) {
      Swipe(host);
      return;
    }
    if (swiping_) {
      Release(host);
      swiping_ = false;
    }
    Tap(host);
  }

 private:
  static constexpr int kCheckPeriod = 12;  // frames between looks at the buttons

  // The button to press now, if any: the offline reward screen's close button,
  // then the cheapest affordable upgrade (opening the panel first when it is
  // closed), then closing an open panel with nothing left to buy.
  bool PickButton(Engine& e, Vec2* p) {
    std::string why;
    if (Button* b = FindButton(e, "offline.close"); b && ButtonTapPoint(e, *b, p, &why)) return true;
    GameController* gc = GameController::instance.get();
    ObjectSpawnManager* sm = ObjectSpawnManager::instance.get();
    if (!gc || (sm && sm->isOnBossFight)) return false;
    int best = -1;
    for (int i = 0; i < 3; ++i) {
      const size_t k = static_cast<size_t>(i);
      if (k >= gc->powerUpMoneyValues.size() || k >= gc->powerUpLevel.size()) continue;
      if (k < gc->maxPowerUpLevel.size() && gc->powerUpLevel[k] >= gc->maxPowerUpLevel[k]) continue;
      if (gc->powerUpMoneyValues[k] < 0 || gc->powerUpMoneyValues[k] > PlayerControllerMoney()) continue;
      if (best < 0 || gc->powerUpMoneyValues[k] < gc->powerUpMoneyValues[static_cast<size_t>(best)]) best = i;
    }
    if (best >= 0) {
      const std::string name = "buy." + std::to_string(best);
      Button* b = FindButton(e, name);
      if (b && ButtonTapPoint(e, *b, p, &why)) return true;
      if (Button* open = FindButton(e, "panel.open"); open && ButtonTapPoint(e, *open, p, &why)) return true;
      return false;
    }
    if (gc->paused) {
      if (Button* close = FindButton(e, "panel.close"); close && ButtonTapPoint(e, *close, p, &why)) return true;
    }
    return false;
  }

  static int64_t PlayerControllerMoney() {
    PlayerController* pc = PlayerController::instance.get();
    return pc ? pc->playerPoints : 0;
  }

  // Whether a boss is shown; the one last found answers while it lasts, since
  // the fight asks every frame and the scene is long.
  static bool BossOnField(Engine& e, Ref<Boss>* last) {
    if (const Boss* b = last->get(); b && b->object().activeInHierarchy()) return true;
    for (const auto& o : e.scene().objects()) {
      if (o->destroyed() || !o->activeInHierarchy()) continue;
      if (Boss* b = o->GetComponent<Boss>()) {
        *last = b;
        return true;
      }
    }
    return false;
  }

  // Back and forth across the upper half, a long stretch each frame.
  void Swipe(GameHost& host) {
    const float w = static_cast<float>(host.screenWidth());
    const float h = static_cast<float>(host.screenHeight());
    const float y = h * 0.72f;
    const float step = w * 0.25f;
    if (!swiping_) {
      Release(host);
      swipeX_ = w * 0.2f;
      swipeDir_ = 1.f;
      host.touches().Down(0, Vec2(swipeX_, y));
      down_ = true;
      swiping_ = true;
      return;
    }
    swipeX_ += swipeDir_ * step;
    if (swipeX_ > w * 0.8f || swipeX_ < w * 0.2f) {
      swipeDir_ = -swipeDir_;
      swipeX_ += 2.f * swipeDir_ * step;
    }
    host.touches().Move(0, Vec2(swipeX_, y));
  }

  bool pressing_ = false;
  bool swiping_ = false;
  float swipeX_ = 0.f;
  float swipeDir_ = 1.f;
  int framesToCheck_ = 0;
  Ref<Boss> boss_;  // the boss last seen on the field
};

}  // namespace

std::unique_ptr<Bot> MakeBot(std::string_view name) {
  if (name == "idle") return std::make_unique<IdleBot>();
  if (name == "tapper") return std::make_unique<TapperBot>();
  if (name == "greedy") return std::make_unique<GreedyBot>();
  return nullptr;
}

}  // namespace eh::sim
