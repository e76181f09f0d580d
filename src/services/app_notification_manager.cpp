/*
 * Turns the first frame of a run into a fresh set of timed reminders. The channel is registered
 * first, then old requests are cancelled and the new ones go through the hour and day helpers,
 * which work out a delivery time and hand over to one shared sender. All calls reach the service
 * through service(), so a replaced `manager` receives everything. The pending list is logged last,
 * so it shows the schedule just made.
 */
#include "services/app_notification_manager.h"

#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace eh {

namespace {

constexpr int64_t kSecondsPerHour = 3600;
// 24 * 3600 = 86400 seconds, held as 64-bit so that products with it are 64-bit too.
constexpr int64_t kSecondsPerDay = 24 * kSecondsPerHour;
constexpr const char* kLogTimePattern = "dd.MM.yyyy HH:mm:ss";

}  // namespace

// Looks the service up on each call, so `manager` may be set or cleared between calls; null falls
// back to the engine's.
NotificationService& AppNotificationManager::service() {
  return manager ? *manager : engine().notifications();
}

void AppNotificationManager::OnFirstFrame() {
  InitializeGameChannel();
  ScheduleNotificationForUnactivity();
  DisplayPendingNotification();
}

void AppNotificationManager::InitializeGameChannel() {
  NotificationChannel channel;
  channel.id = std::string(NOTIFICATION_CHANNEL_ID);
  channel.name = std::string(GAME_NOTIFICATION_CHANNEL_TITLE);
  channel.description = std::string(GAME_NOTIFICATION_CHANNEL_DESCRIPTION);
  service().RegisterChannel(channel);
  service().CancelAll();
}

void AppNotificationManager::ScheduleNotificationForUnactivity() {
  // Cancelling here as well lets this method be called again by itself without stacking a second
  // set of eight on the first.
  service().CancelAll();
  ScheduleNotificationForUnactivityHours(6, "Keep going!", "See how far you can get");
  ScheduleNotificationForUnactivity(1, "The Universe needs your attention!",
                                    "Get back into the game and claim your rewards");
  ScheduleNotificationForUnactivity(2, "You have enough money to buy new upgrades!",
                                    "Come back and buy some upgrades");
  ScheduleNotificationForUnactivity(3, "You've been idle for a while ",
                                    "Come back and see how everything is going");
  ScheduleNotificationForUnactivity(4, "You're almost at the next stage!",
                                    "Reach the end of the stage and see how much you grow!");
  ScheduleNotificationForUnactivity(5, "You're almost at the next stage!",
                                    "Reach the end of the stage and see how much you grow!");
  ScheduleNotificationForUnactivity(6, "The Aliens are making fun of us!",
                                    "Show them who's the boss!");
  ScheduleNotificationForUnactivity(7, "You've been idle for a while ",
                                    "Come back and see how everything is going");
}

void AppNotificationManager::ScheduleNotificationForUnactivityHours(int hoursIncrement,
                                                                    const std::string& title,
                                                                    const std::string& description) {
  // The cast comes before the multiplication, so the product is computed in 64 bits. Six hours
  // give 6 * 3600 = 21600 seconds after the clock's present time.
  const LocalDateTime at =
      AddSeconds(engine().clock().Now(), static_cast<int64_t>(hoursIncrement) * kSecondsPerHour);
  // The icon members are passed explicitly because the defaults of SendNotification are fixed
  // names; leaving them out would ignore a changed smallIconName or largeIconName.
  SendNotification(title, description, at, std::nullopt, false,
                   std::string(NOTIFICATION_CHANNEL_ID), smallIconName, largeIconName);
}

void AppNotificationManager::ScheduleNotificationForUnactivity(int daysIncrement,
                                                               const std::string& title,
                                                               const std::string& description) {
  // Counts whole 86400-second days from the moment of the call, not from midnight: 7 days add
  // 604800 seconds, so the reminder keeps the time of day at which it was scheduled.
  const LocalDateTime at =
      AddSeconds(engine().clock().Now(), static_cast<int64_t>(daysIncrement) * kSecondsPerDay);
  SendNotification(title, description, at, std::nullopt, false,
                   std::string(NOTIFICATION_CHANNEL_ID), smallIconName, largeIconName);
}

void AppNotificationManager::SendNotification(const std::string& title, const std::string& body,
                                              const LocalDateTime& deliveryTime,
                                              std::optional<int> badgeNumber, bool reschedule,
                                              const std::string& channelId,
                                              const std::string& smallIcon,
                                              const std::string& largeIcon) {
  Notification n;
  n.title = title;
  n.body = body;
  // The group doubles as the channel argument of Schedule below, so the fallback for an empty id
  // has to be settled here.
  n.group = channelId.empty() ? std::string(NOTIFICATION_CHANNEL_ID) : channelId;
  n.fireTime = deliveryTime;
  n.smallIcon = smallIcon;
  n.largeIcon = largeIcon;
  // The service has no badge or reschedule setting to pass these to.
  (void)badgeNumber;
  (void)reschedule;
  const int id = service().Schedule(n, n.group);
  log().Info("Queued notification for unactivity with ID \"" + std::to_string(id) +
             "\" at time " + FormatDateTime(deliveryTime, kLogTimePattern));
}

void AppNotificationManager::DisplayPendingNotification() {
  const auto& pending = service().pending();
  // A heading line, then one line per delivery time; every line ends in a newline.
  std::string text = "Pending notifications at:\n";
  // The test compares before it decrements, so the unsigned index never wraps inside the loop:
  // three entries are visited as 2, 1, 0, and an empty list leaves only the heading.
  for (size_t i = pending.size(); i-- > 0;) {
    text += FormatDateTime(pending[i].fireTime, kLogTimePattern);
    text += '\n';
  }
  log().Info(text);
}

}  // namespace eh
