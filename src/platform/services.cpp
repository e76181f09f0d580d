/*
 * Collects vibration, notification and analytics requests in memory. Vibrations and analytics
 * calls are handed over by Take functions that leave the list empty, while scheduled notifications
 * sit in three vectors that grow and clear together.
 */
#include "platform/analytics.h"
#include "platform/haptics.h"
#include "platform/notifications.h"

#include <utility>

namespace eh {

Haptics::~Haptics() = default;

void Haptics::Vibrate(int milliseconds) { requests_.push_back(milliseconds); }

std::vector<int> Haptics::TakeRequests() {
  std::vector<int> taken;
  taken.swap(requests_);
  return taken;
}

NotificationService::~NotificationService() = default;

void NotificationService::RegisterChannel(const NotificationChannel& channel) {
  for (NotificationChannel& existing : channels_) {
    if (existing.id == channel.id) {
      // Registering a known id again replaces the channel in place, so ids stay unique.
      existing = channel;
      return;
    }
  }
  channels_.push_back(channel);
}

int NotificationService::Schedule(const Notification& n, const std::string& channelId) {
  const int id = nextId_++;
  // The same index in all three vectors describes one notification.
  pending_.push_back(n);
  pendingIds_.push_back(id);
  pendingChannels_.push_back(channelId);
  return id;
}

void NotificationService::CancelAll() {
  // nextId_ keeps counting, so later notifications do not reuse cancelled ids.
  pending_.clear();
  pendingIds_.clear();
  pendingChannels_.clear();
  ++cancelAllCount_;
}

Analytics::~Analytics() = default;

void Analytics::Initialize() {
  ++initializeCount_;
  Record("Initialize");
}

std::vector<std::string> Analytics::TakeCalls() {
  std::vector<std::string> taken;
  taken.swap(calls_);
  return taken;
}

}  // namespace eh
