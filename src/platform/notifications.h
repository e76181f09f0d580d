// Local notifications: channels, and notifications scheduled for a local date
// and time. The base class keeps the pending list (headless); a back end
// overrides the operations to reach the device and calls the base too.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"

namespace eh {

struct NotificationChannel {
  std::string id, name, description;
  int importance = 3;
};

struct Notification {
  std::string title, body, group, smallIcon, largeIcon;
  LocalDateTime fireTime;
};

class NotificationService {
 public:
  virtual ~NotificationService();
  // Registers a channel; registering an id again replaces that channel.
  virtual void RegisterChannel(const NotificationChannel& channel);
  // Adds `n` to the pending list under `channelId`; returns its id (1, 2, ... per service).
  virtual int Schedule(const Notification& n, const std::string& channelId);
  // Drops every pending notification (channels stay).
  virtual void CancelAll();

  // Pending notifications in scheduling order; ids and channel ids at the same index.
  [[nodiscard]] const std::vector<Notification>& pending() const { return pending_; }
  [[nodiscard]] const std::vector<int>& pendingIds() const { return pendingIds_; }
  [[nodiscard]] const std::vector<std::string>& pendingChannelIds() const {
    return pendingChannels_;
  }
  // Registered channels in registration order.
  [[nodiscard]] const std::vector<NotificationChannel>& channels() const { return channels_; }
  // Number of CancelAll() calls so far.
  [[nodiscard]] int cancelAllCount() const { return cancelAllCount_; }

 private:
  std::vector<Notification> pending_;
  std::vector<int> pendingIds_;
  std::vector<std::string> pendingChannels_;
  std::vector<NotificationChannel> channels_;
  int nextId_ = 1;
  int cancelAllCount_ = 0;
};

}  // namespace eh
