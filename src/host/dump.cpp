/*
 * Takes a snapshot of the game as one JSON object. A DumpSource gathers pointers to the engine,
 * store and event records, and BuildDump passes the object through a series of helpers that each
 * fill in their own keys. Many values come from the singletons of the game components, so a value
 * whose owner is absent is usually written as null, which a reader can tell apart from 0 or an
 * empty list. The store is required, whereas the engine may be null, and the sections that depend
 * on it then shrink to empty or default values.
 */
#include "host/dump.h"

#include "host/dump_layout.h"

#include <cmath>
#include <map>
#include <string>

#include "blackhole/player_controller.h"
#include "host/field_view.h"
#include "obstacles/obstacle.h"
#include "obstacles/obstacle_parts.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "stages/alien.h"
#include "stages/boss.h"
#include "stages/object_spawn_manager.h"
#include "state/game_controller.h"
#include "state/offline_reward_screen.h"
#include "state/save_keys.h"
#include "ui/options.h"
#include "ui/tutorial_controller.h"
#include "ui/ui_coin.h"

namespace eh {

namespace {

using Json = DumpJson;

// v rounded to 1 / perUnit (perUnit = 100: two decimals), printed in its short form.
double Round(double v, double perUnit) {
  // JSON has no form for NaN or infinity, so both are written as 0.
  if (!std::isfinite(v)) return 0.0;
  // With perUnit 100, 3.14159 becomes 314.159, then 314, then 3.14.
  const double r = std::round(v * perUnit) / perUnit;
  // For example, -0.001 at two decimals rounds to negative zero, which compares equal to 0.0 and
  // is replaced by the plain one.
  return r == 0.0 ? 0.0 : r;  // no "-0"
}
// Rounding is done in double: the float 0.1 widens to about 0.1000000015, which would otherwise
// print with all those digits.
double Pos(float v) { return Round(v, 100); }
double Secs(double v) { return Round(v, 1000); }

Json IntArray(const std::vector<int>& v) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  Json a = Json::array();
  for (int x : v) a.push_back(x);
  return a;
}

Json StringArray(const std::vector<std::string>& v) {
  Json a = Json::array();
  for (const auto& s : v) a.push_back(s);
  return a;
}

// Labels that belong to moving objects (floating rewards, coins) are not part
// of the interface's named labels.
bool OnFieldObject(const Object& o) {
  // Starts at the object itself and climbs through all its parents, so a label nested several
  // levels inside a coin is still recognised.
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    const Object& a = t->object();
    if (a.GetComponent<Obstacle>() || a.GetComponent<Alien>() || a.GetComponent<Boss>() ||
        a.GetComponent<UICoin>()) {
      return true;
    }
  }
  return false;
}

// A unique key for a name: the name itself, then "name#2", "name#3"...
std::string UniqueKey(std::map<std::string, int>& seen, const std::string& name) {
  // A new name starts at 0 in the map, so its first use gives 1 and the bare name. Which of
  // several namesakes gets the bare name depends on the order in which the caller visits them.
  const int n = ++seen[name];
  return n == 1 ? name : name + "#" + std::to_string(n);
}

Json ButtonsOf(Engine& e) {
  Json out = Json::object();
  std::map<std::string, int> seen;
  for (Button* b : e.scene().FindAll<Button>(true)) {
    const Object& o = b->object();
    if (o.name.empty()) continue;
    Json j = Json::object();
    j["interactable"] = b->IsInteractable();
    // A button without a target graphic counts as visible whenever its object is active.
    j["visible"] = o.activeInHierarchy() && (!b->targetGraphic ? true : b->targetGraphic->Visible());
    const Text* label = o.GetComponentInChildren<Text>(true);
    // Null means the button has no label at all; a label without text gives an empty string.
    j["text"] = label ? Json(label->text) : Json();
    out[UniqueKey(seen, o.name)] = std::move(j);
  }
  return out;
}

Json TextsOf(Engine& e) {
  Json out = Json::object();
  std::map<std::string, int> seen;
  for (Text* t : e.scene().FindAll<Text>(true)) {
    const Object& o = t->object();
    // Skipped labels never reach UniqueKey, so they use up no number.
    if (o.name.empty() || OnFieldObject(o)) continue;
    out[UniqueKey(seen, o.name)] = t->text;
  }
  return out;
}

Json StoreOf(PreferenceStore& store) {
  Json out = Json::object();
  for (const auto& entry : store.Entries()) {
    // The stored type is kept: a number saved as text stays a string in the dump.
    out[entry.key] = entry.isInt ? Json(entry.intValue) : Json(entry.stringValue);
  }
  return out;
}

// Height is left out; only the position on the ground plane is reported.
Json XZ(const Transform& t) {
  const Vec3 p = t.position();
  Json j = Json::object();
  j["x"] = Pos(p.x);
  j["z"] = Pos(p.z);
  return j;
}

// The keys are present even when their owner is missing, with null as the value.
void AddEconomy(Json& d) {
  GameController* gc = GameController::instance.get();
  PlayerController* pc = PlayerController::instance.get();
  d["money"] = pc ? Json(pc->playerPoints) : Json();
  d["levels"] = gc ? IntArray(gc->powerUpLevel) : Json();
  d["prices"] = gc ? IntArray(gc->powerUpMoneyValues) : Json();
  d["maxLevels"] = gc ? IntArray(gc->maxPowerUpLevel) : Json();
  d["progress"] = gc ? IntArray(gc->powerupProgressValues) : Json();
  d["bonusMultiplier"] = gc ? Json(gc->bonusMultiplier) : Json();
  d["prestige"] = gc ? Json(gc->prestigeLevel) : Json();
  // This is GameController's own flag, separate from the engine's pause state that BuildDump
  // writes under "paused".
  d["panelOpen"] = gc ? Json(gc->paused) : Json();
}

void AddTutorialAndStage(Json& d, PreferenceStore& store) {
  GameController* gc = GameController::instance.get();
  ObjectSpawnManager* sm = ObjectSpawnManager::instance.get();
  TutorialController* tc = TutorialController::instance.get();
  Json tut = Json::object();
  // The phase is read from the store, so it is known even when no GameController exists.
  tut["phase"] = save_keys::TutorialPhase().ReadInt(store);
  tut["on"] = gc ? Json(gc->tutorialIsOn) : Json();
  tut["visible"] = tc ? Json(tc->isVisible) : Json();
  tut["text"] = tc && tc->dialogText ? Json(tc->dialogText->text) : Json();
  tut["alpha"] = tc && tc->tutorialCanvasGroup ? Json(Round(tc->tutorialCanvasGroup->alpha, 1000)) : Json();
  d["tutorial"] = std::move(tut);

  Json stage = Json::object();
  stage["lastUnlockedStage"] = sm ? Json(sm->lastUnlockedStage) : Json();
  stage["index"] = sm ? Json(sm->GetCurrentStageIndex()) : Json();
  stage["curStage"] = sm ? Json(sm->curStage) : Json();
  stage["bossFight"] = sm ? Json(sm->isOnBossFight) : Json();
  d["stage"] = std::move(stage);
}

// counts, obstacles, aliens, boss.
void AddField(Json& d, Engine* e) {
  // Without an engine, counts stays an empty object, both arrays stay empty and boss stays null.
  Json counts = Json::object();
  Json obstacles = Json::array();
  Json aliens = Json::array();
  Json boss;
  if (e) {
    const FieldView view = FieldView::Of(*e);
    int alive = 0;
    for (const FieldView::Entry& entry : view.obstacles()) {
      Json j = XZ(entry.obstacle->transform());
      j["alive"] = entry.alive;
      j["onScreen"] = entry.onScreen;
      j["name"] = entry.obstacle->object().name;
      alive += entry.alive ? 1 : 0;
      obstacles.push_back(std::move(j));
    }
    int spawned = 0;
    if (ObjectSpawnManager* sm = ObjectSpawnManager::instance.get()) {
      // The list can hold empty handles; only those that still refer to an object are counted.
      for (const auto& r : sm->spawnedObjectList) spawned += r ? 1 : 0;
    }
    for (const FieldView::Entry& entry : view.aliens()) {
      Json j = XZ(entry.alien->transform());
      j["alive"] = entry.alive;
      j["onScreen"] = entry.onScreen;
      aliens.push_back(std::move(j));
    }
    const auto bosses = e->scene().FindAll<Boss>();
    // Only the first boss is described; counts["bosses"] below gives how many were found.
    if (!bosses.empty()) {
      Boss* b = bosses.front();
      boss = XZ(b->transform());
      boss["alive"] = b->health > 0;
      boss["health"] = b->health;
    }
    int pieces = 0;
    // Counts only the parts whose canRotate is set, not every part in the scene.
    for (ObstacleParts* p : e->scene().FindAll<ObstacleParts>()) pieces += p->canRotate ? 1 : 0;
    // The sizes have to be read before the arrays are moved into d below.
    counts["obstacles"] = obstacles.size();
    counts["aliveObstacles"] = alive;
    counts["spawned"] = spawned;
    counts["aliens"] = aliens.size();
    counts["bosses"] = bosses.size();
    counts["pieces"] = pieces;
    counts["coins"] = e->scene().FindAll<UICoin>().size();
  }
  d["counts"] = std::move(counts);
  d["obstacles"] = std::move(obstacles);
  d["aliens"] = std::move(aliens);
  d["boss"] = std::move(boss);
}

// blackHole, camera, offline, options.
void AddView(Json& d, Engine* e) {
  PlayerController* pc = PlayerController::instance.get();
  Json bh = Json::object();
  // PlayerController scales the black hole equally on all axes, so x stands for all three. Four
  // decimals keep small growth steps visible.
  bh["scale"] = pc ? Json(Round(pc->transform().localScale.x, 10000)) : Json();
  d["blackHole"] = std::move(bh);

  Json cam = Json::object();
  // Without a camera the object stays empty, so its keys are missing here and not null.
  if (Camera* c = e ? e->mainCamera() : nullptr) {
    const Vec3 p = c->transform().position();
    cam["size"] = Round(c->orthographicSize, 100);
    cam["x"] = Pos(p.x);
    cam["y"] = Pos(p.y);
    cam["z"] = Pos(p.z);
  }
  d["camera"] = std::move(cam);

  Json offline = Json::object();
  if (OfflineRewardScreen* os = OfflineRewardScreen::instance.get()) {
    // Visible needs both the canvas switched on and its object active in the hierarchy; without a
    // canvas it is false.
    offline["visible"] = os->canvas ? os->canvas->enabled() && os->canvas->object().activeInHierarchy() : false;
    offline["text"] = os->text ? Json(os->text->text) : Json();
  }
  d["offline"] = std::move(offline);

  Json options = Json::object();
  if (Options* op = Options::instance.get()) {
    options["quality"] = op->qualityLevel;
    options["haptics"] = op->isHapticsEnabled;
    options["sound"] = op->isSoundEnabled;
  }
  d["options"] = std::move(options);
}

// log, warnings, vibrations, analytics, scenes, notifications.
void AddEvents(Json& d, const DumpSource& src) {
  // A shared empty buffer stands in for missing events, so the lines below need no null checks and
  // the lists come out empty.
  static const EventBuffer kNone;
  const EventBuffer& ev = src.events ? *src.events : kNone;
  d["log"] = StringArray(ev.log);
  d["warnings"] = StringArray(ev.warnings);
  // The two drop counters appear only when something was dropped; a missing key means nothing was
  // lost.
  if (ev.droppedLines > 0) d["droppedLines"] = ev.droppedLines;
  if (ev.droppedEvents > 0) d["droppedEvents"] = ev.droppedEvents;
  d["vibrations"] = IntArray(ev.vibrations);
  d["sounds"] = StringArray(ev.sounds);
  d["analytics"] = StringArray(ev.analytics);
  d["scenes"] = StringArray(ev.scenes);

  Json notes = Json::array();
  // No notification list gives the same empty array as a list with no entries.
  if (src.notifications) {
    for (const Notification& n : *src.notifications) {
      Json j = Json::object();
      j["title"] = n.title;
      j["body"] = n.body;
      j["time"] = FormatDateTime(n.fireTime, "yyyy/MM/dd HH:mm");
      notes.push_back(std::move(j));
    }
  }
  d["notifications"] = std::move(notes);
}

// sim, live.
void AddStats(Json& d, Engine* e, const RunStats& stats) {
  Json s = Json::object();
  s["bossesWon"] = stats.bossesWon;
  s["bigBangs"] = stats.bigBangs;
  // A negative time marks an event that has not happened and becomes null, so an event at second 0
  // can still be reported as 0.
  s["firstBossAt"] = stats.firstBossAt < 0 ? Json() : Json(Secs(stats.firstBossAt));
  s["firstBigBangAt"] = stats.firstBigBangAt < 0 ? Json() : Json(Secs(stats.firstBigBangAt));
  d["sim"] = std::move(s);

  const LiveCounts now = LiveCounts::Of(e);
  // The peak is a copy raised to the present counts, so a maximum reached right now is included
  // while stats itself stays unchanged. A recorded peak of 40 with 45 alive now is reported as 45.
  LiveCounts peak = stats.livePeak();
  peak.KeepMax(now);
  Json live = now.ToJson();
  live["peak"] = peak.ToJson();
  d["live"] = std::move(live);
}

// screen: size, living obstacles and named buttons in screen pixels.
void AddScreen(Json& d, Engine& e) {
  const int w = e.input().screenWidth(), h = e.input().screenHeight();
  Json screen = Json::object();
  screen["width"] = w;
  screen["height"] = h;
  Json obstacles = Json::array();
  if (Camera* cam = e.mainCamera()) {
    for (Obstacle* o : e.scene().FindAll<Obstacle>()) {
      // Dead and inactive obstacles are left out, so this list can be shorter than the one
      // AddField writes.
      if (o->isDead || !o->object().activeInHierarchy()) continue;
      const Vec3 p = cam->WorldToScreenPoint(o->transform().position());
      obstacles.push_back({{"name", o->object().name}, {"x", p.x}, {"y", p.y}});
    }
  }
  screen["obstacles"] = std::move(obstacles);
  Json buttons = Json::object();
  std::map<std::string, int> seen;
  for (Button* b : e.scene().FindAll<Button>(true)) {
    const Object& o = b->object();
    if (o.name.empty()) continue;
    // The key is taken before the rectangle check so that numbering matches ButtonsOf. If the
    // first of two buttons named "Buy" has no rectangle, the second is still "Buy#2" in both
    // sections.
    const std::string key = UniqueKey(seen, o.name);
    const UIRect* rect = o.GetComponent<UIRect>();
    if (!rect) continue;
    // The rectangle is packed as x, y, width, height, so r.z is the width and r.w the height.
    const Vec4 r = rect->ScreenRect(w, h);
    buttons[key] = {{"x", r.x}, {"y", r.y}, {"w", r.z}, {"h", r.w}};
  }
  screen["buttons"] = std::move(buttons);
  d["screen"] = std::move(screen);
}

}  // namespace

// Apart from the clock and play time, the source holds pointers into the host, so it must be used
// while the host and its engine are alive.
DumpSource DumpSource::Of(GameHost& host) {
  DumpSource s;
  s.engine = host.engine();
  s.store = &host.store();
  s.now = host.Now();
  s.playSeconds = host.playSeconds();
  s.events = &host.events();
  s.notifications = &host.pendingNotifications();
  return s;
}

// For an engine without a GameHost. No events are attached, so the event lists come out empty
// unless the caller sets them. The engine's prefs service must be present, because BuildDump uses
// the store without checking it.
DumpSource DumpSource::OfEngine(Engine& engine) {
  const Services& services = engine.services();
  DumpSource s;
  s.engine = &engine;
  s.store = services.prefs;
  // Without a clock service, now keeps its default value.
  if (services.clock) s.now = services.clock->Now();
  // Play time here is the engine's unscaled time, which a changed time scale does not affect.
  s.playSeconds = engine.time().unscaledTime();
  if (services.notifications) s.notifications = &services.notifications->pending();
  return s;
}

// src.store must not be null, as it is dereferenced even when no engine is running. The singletons
// are read as they are at the time of the call, so the dump shows one moment only if the game does
// not advance meanwhile.
DumpJson BuildDump(const DumpSource& src, const RunStats& stats, const DumpOptions& options) {
  Json d = Json::object();
  Engine* e = src.engine;
  d["running"] = e != nullptr;
  d["scene"] = e ? Json(e->scene().name()) : Json();
  // Without an engine these fall back to false and 0, keeping the type a reader expects; "running"
  // tells that case apart from a game at frame 0.
  d["paused"] = e ? e->paused() : false;
  d["frame"] = e ? e->time().frameCount() : 0;
  d["time"] = e ? Secs(e->time().time()) : 0.0;
  d["playTime"] = Secs(src.playSeconds);
  d["clock"] = FormatDateTime(src.now, "yyyy/MM/dd HH:mm:ss");
  AddEconomy(d);
  AddTutorialAndStage(d, *src.store);
  AddField(d, e);
  AddView(d, e);
  // An empty object replaces the section when no engine runs, so readers can look up names without
  // testing for null.
  d["buttons"] = e ? ButtonsOf(*e) : Json::object();
  d["texts"] = e ? TextsOf(*e) : Json::object();
  d["store"] = StoreOf(*src.store);
  AddEvents(d, src);
  AddStats(d, e, stats);
  if (e) d["layout"] = LayoutOf(*e);
  // Written only on request and with an engine; otherwise the "screen" key is absent.
  if (options.screen && e) AddScreen(d, *e);
  return d;
}

}  // namespace eh
