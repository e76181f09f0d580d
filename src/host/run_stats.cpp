/*
 * Watches a game from outside and turns changes of state into counts. Observe drives it: after
 * each frame it compares the scene, the boss flag and the prestige level with what it remembered
 * from the frame before, so a change that comes and goes between two calls is missed. A replaced
 * spawner or controller gives a new starting point instead of counting as a change. With a report
 * set, the same call also gathers busy seconds and writes the rows that fall due.
 */
#include "host/run_stats.h"

#include <algorithm>
#include <cmath>

#include "blackhole/player_controller.h"
#include "host/field_view.h"
#include "platform/engine.h"
#include "stages/object_spawn_manager.h"
#include "state/game_controller.h"
#include "state/save_keys.h"

namespace eh {

LiveCounts LiveCounts::Of(Engine* e) {
  LiveCounts n;
  if (!e) return n;
  n.handles = static_cast<int64_t>(e->liveHandleCount());
  for (const auto& o : e->scene().objects()) {
    // Objects marked destroyed can still be in the scene's list; neither they nor their components
    // count as alive.
    if (o->destroyed()) continue;
    ++n.objects;
    n.components += static_cast<int64_t>(o->components().size());
  }
  n.routines = static_cast<int64_t>(e->liveRoutineCount());
  n.invokes = static_cast<int64_t>(e->pendingInvokeCount());
  return n;
}

// Each field peaks on its own, so the result may mix moments: 10 objects with 5 handles, then 8
// with 9, gives 10 and 9.
void LiveCounts::KeepMax(const LiveCounts& o) {
  objects = std::max(objects, o.objects);
  components = std::max(components, o.components);
  handles = std::max(handles, o.handles);
  routines = std::max(routines, o.routines);
  invokes = std::max(invokes, o.invokes);
}

nlohmann::ordered_json LiveCounts::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["objects"] = objects;
  j["components"] = components;
  j["handles"] = handles;
  j["routines"] = routines;
  j["invokes"] = invokes;
  return j;
}

void RunStats::SetReport(std::ostream* out) {
  report_ = out;
  // The column order must match the order in which WriteRow prints its values.
  if (report_) *report_ << "time_s,money,size_level,damage_level,cash_level,stage,bosses_won,prestige,busy_s\n";
}

void RunStats::Observe(GameHost& host) {
  if (Engine* e = host.engine()) {
    const Scene* scene = &e->scene();
    // A new scene object, or a reload of the same name (a scene may reuse an address).
    if (scene != lastScene_ || e->scene().name() != lastSceneName_ || e->time().frameCount() < lastFrame_) {
      lastScene_ = scene;
      lastSceneName_ = e->scene().name();
      host.events().AddScene(lastSceneName_);
    }
    // A count that falls back, say from 500 to 1, reveals a reload even when address and name are
    // unchanged.
    lastFrame_ = e->time().frameCount();
  }
  // Twice a second at 60 fps: cheap enough for long runs, often enough to see
  // what a leak piles up.
  if (host.totalFrames() % 30 == 0) NoteLive(LiveCounts::Of(host.engine()));
  ObserveBosses(host);
  ObservePrestige(host);
  if (report_) {
    // Runs before the rows are written, so a minute's last frame still counts towards its own row.
    ObserveField(host);
    // Frames per minute of play, worked out once: 3600 at a frame delta of 1/60 s, so row 2 falls
    // due at frame 7200.
    if (nextReportFrame_ == 0) nextReportFrame_ = static_cast<int64_t>(std::llround(60.0 / host.frameDelta()));
    while (host.totalFrames() >= nextReportFrame_ * nextMinute_) {
      WriteRow(host, nextMinute_);
      ++nextMinute_;
    }
  }
}

void RunStats::ObserveField(GameHost& host) {
  // A second counts once a frame in it shows a target: the rest of it is not looked at.
  const int64_t perSecond = std::max<int64_t>(1, std::llround(1.0 / host.frameDelta()));
  // At 60 frames per second, frames 1 to 60 are second 0 and frame 61 opens second 1.
  const int64_t second = (host.totalFrames() - 1) / perSecond;
  if (second != fieldSecond_) {
    fieldSecond_ = second;
    secondBusy_ = false;
  }
  if (secondBusy_) return;
  Engine* e = host.engine();
  if (e && FieldView::Of(*e).AnyLivingOnScreen()) {
    secondBusy_ = true;
    ++busySeconds_;
  }
}

void RunStats::ObserveBosses(GameHost& host) {
  ObjectSpawnManager* sm = ObjectSpawnManager::instance.get();
  if (spawner_.get() != sm) {
    spawner_ = sm;
    // Starting from the new spawner's own flag keeps a fight cut off by a restart from counting as
    // won.
    wasBossFight_ = sm && sm->isOnBossFight;
  } else if (sm) {
    const bool now = sm->isOnBossFight;
    if (wasBossFight_ && !now) {
      ++bossesWon;
      if (firstBossAt < 0) firstBossAt = host.playSeconds();
    }
    wasBossFight_ = now;
  }
}

void RunStats::ObservePrestige(GameHost& host) {
  GameController* gc = GameController::instance.get();
  if (game_.get() != gc) {
    // A new controller restores its prestige at its first frame: settle first.
    game_ = gc;
    settling_ = true;
  } else if (gc && settling_) {
    // The second look at a controller only sets the baseline, so a restored level 3 is not taken
    // for a Big Bang.
    lastPrestige_ = gc->prestigeLevel;
    settling_ = false;
  } else if (gc) {
    if (gc->prestigeLevel > lastPrestige_) {
      ++bigBangs;
      if (firstBigBangAt < 0) firstBigBangAt = host.playSeconds();
    }
    lastPrestige_ = gc->prestigeLevel;
  }
}

void RunStats::WriteRow(GameHost& host, int64_t minute) {
  GameController* gc = GameController::instance.get();
  PlayerController* pc = PlayerController::instance.get();
  ObjectSpawnManager* sm = ObjectSpawnManager::instance.get();
  // A missing controller or a short level table prints as 0.
  auto level = [&](size_t i) { return gc && i < gc->powerUpLevel.size() ? gc->powerUpLevel[i] : 0; };
  *report_ << minute * 60 << ',' << (pc ? pc->playerPoints : 0) << ',' << level(0) << ',' << level(1) << ','
           << level(2) << ',' << (sm ? sm->GetCurrentStageIndex() : -1) << ',' << bossesWon << ','
           << (gc ? gc->prestigeLevel : save_keys::PrestigeLevel().ReadInt(host.store())) << ',';
  *report_ << busySeconds_ << '\n';
  busySeconds_ = 0;
}

}  // namespace eh
