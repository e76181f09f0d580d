// Re-engagement notifications: at the first frame of each run it sets up the one
// channel, cancels whatever an earlier run left scheduled and schedules eight
// calls back (six hours on, then one a day for seven days), then logs the
// pending delivery times.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/device.h"
#include "platform/notifications.h"
#include "platform/scene.h"

namespace eh {

class AppNotificationManager : public Component {
 public:
  static constexpr std::string_view NOTIFICATION_CHANNEL_ID = "notification_channel_id";
  static constexpr std::string_view GAME_NOTIFICATION_CHANNEL_TITLE =
      "The Universe needs your attention!";
  static constexpr std::string_view GAME_NOTIFICATION_CHANNEL_DESCRIPTION =
      "Get back into the game and claim your rewards";

  // The notification service; when the scene sets none, the engine's is used.
  // Engine-owned, not owned here.
  NotificationService* manager = nullptr;
  std::string smallIconName = "icon_0";
  std::string largeIconName = "icon_1";

  // Channel, then the schedule, then the pending list in the log.
  void OnFirstFrame() override;

  // Sets up the channel, then cancels all notifications.
  void InitializeGameChannel();
  // Cancels all notifications, then makes the eight requests of the schedule.
  void ScheduleNotificationForUnactivity();
  // One request, delivered `hoursIncrement` hours from now (local time).
  void ScheduleNotificationForUnactivityHours(int hoursIncrement, const std::string& title,
                                              const std::string& description);
  // One request, delivered `daysIncrement` days from now (local time).
  void ScheduleNotificationForUnactivity(int daysIncrement, const std::string& title,
                                         const std::string& description);
  // Builds and schedules one notification; an empty channel id groups it under
  // NOTIFICATION_CHANNEL_ID. The headless service keeps no badge or reschedule
  // flag, so those two only pass through.
  void SendNotification(const std::string& title, const std::string& body,
                        const LocalDateTime& deliveryTime,
                        std::optional<int> badgeNumber = std::nullopt, bool reschedule = false,
                        const std::string& channelId = std::string(NOTIFICATION_CHANNEL_ID),
                        const std::string& smallIcon = "icon_0",
                        const std::string& largeIcon = "icon_1");
  // Logs the line "Pending notifications at:" and one line per delivery time,
  // last to first, each line ending in a newline.
  void DisplayPendingNotification();

 private:
  NotificationService& service();
};

}  // namespace eh
