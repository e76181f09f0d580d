/*
 * Fixes the order of steps for launching, quitting and killing a run, leaving the run itself to
 * the back end.
 */
#include "host/game_host.h"

#include <utility>

namespace eh {

GameHost::GameHost(StartHook start) : start_(std::move(start)) {}

GameHost::~GameHost() = default;

void GameHost::Launch() {
  if (running()) Kill();
  StartRun();
  if (start_) start_(*engine());
  Drain();
}

void GameHost::Quit() {
  if (!running()) return;
  engine()->Quit();
  Stop();
}

void GameHost::Kill() {
  if (!running()) return;
  Stop();
  // The store is reverted only after the run has ended, since a back end may replace the store
  // object.
  RevertStore();
}

bool GameHost::RestartIfAsked() {
  ServiceBundle* b = running() ? bundle() : nullptr;
  if (!b || !b->bridge().TakeRestartRequest()) return false;
  Launch();
  return true;
}

void GameHost::Stop() {
  // Notifications and remaining output are taken before EndRun drops the services holding them.
  if (ServiceBundle* b = bundle()) lastPending_ = b->notifications().pending();
  Drain();
  EndRun();
}

void GameHost::Drain() {
  if (ServiceBundle* b = bundle()) b->DrainInto(events_);
}

const std::vector<Notification>& GameHost::pendingNotifications() {
  ServiceBundle* b = running() ? bundle() : nullptr;
  return b ? b->notifications().pending() : lastPending_;
}

}  // namespace eh
