// Re-engagement notifications: one channel, everything earlier cancelled, eight
// calls back with their fixed texts, the log lines, and a later start replacing
// the whole schedule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/notifications.h"
#include "services/app_notification_manager.h"

namespace eh {
namespace {

// Checks the notifications the manager plans when a main scene starts. NotificationScene fixes the
// clock at kStart, loads the scene and steps one frame, after which the tests read channels,
// pending requests and ids from the headless service, and the wording from the log. Expected rows
// are matched with pending requests by index, so the order of kSchedule is part of what is tested.
// The last two tests leave the standard schedule: one sends a single request by hand, the other
// gives the manager a service of its own.
struct Expected {
  LocalDateTime at;
  const char* title;
  const char* body;
};

// A start at 10:00 on 27 February of a leap year: the days run over the 29th
// into March.
const LocalDateTime kStart{2024, 2, 27, 10, 0, 0};
// The first entry is six hours after kStart (10:00 becomes 16:00). The others are one to seven
// whole days after it at the same hour, so day three is 1 March because 2024 has a 29 February.
// The trailing space in "You've been idle for a while " counts in the comparison.
const std::vector<Expected> kSchedule = {
    {{2024, 2, 27, 16, 0, 0}, "Keep going!", "See how far you can get"},
    {{2024, 2, 28, 10, 0, 0}, "The Universe needs your attention!",
     "Get back into the game and claim your rewards"},
    {{2024, 2, 29, 10, 0, 0}, "You have enough money to buy new upgrades!",
     "Come back and buy some upgrades"},
    {{2024, 3, 1, 10, 0, 0}, "You've been idle for a while ",
     "Come back and see how everything is going"},
    {{2024, 3, 2, 10, 0, 0}, "You're almost at the next stage!",
     "Reach the end of the stage and see how much you grow!"},
    {{2024, 3, 3, 10, 0, 0}, "You're almost at the next stage!",
     "Reach the end of the stage and see how much you grow!"},
    {{2024, 3, 4, 10, 0, 0}, "The Aliens are making fun of us!", "Show them who's the boss!"},
    {{2024, 3, 5, 10, 0, 0}, "You've been idle for a while ",
     "Come back and see how everything is going"},
};

// The scene callback captures this and refills manager each time "Main" is built, so an instance
// must stay where it was constructed. After a second Start, manager refers to the newer component.
struct NotificationScene {
  NotificationScene() : p(Options()) {
    p.engine().RegisterScene("Main", [this](Scene& s) {
      manager = s.CreateObject("Notifications")->AddComponent<AppNotificationManager>();
    });
  }
  static HeadlessOptions Options() {
    HeadlessOptions o;
    o.clockStart = kStart;
    return o;
  }
  // Loading alone is not enough: the step gives the new component its first frame. Calling this
  // again builds a fresh scene on the same platform, so the service, clock and log carry over.
  void Start() {
    p.engine().LoadScene("Main");
    p.Step(1);
  }
  HeadlessPlatform p;
  Ref<AppNotificationManager> manager;
};

TEST(Notifications, StartSchedulesTheEightCallsBackOnTheOneChannel) {
  NotificationScene scene;
  NotificationService& service = scene.p.notifications();
  // Left over from an earlier run.
  service.Schedule(Notification{"old", "old", "notification_channel_id", "", "", {2024, 2, 27, 11, 0, 0}},
                   "notification_channel_id");
  // The leftover request must already be pending here. Were it not cancelled, the list below would
  // hold nine entries instead of eight.
  scene.Start();

  ASSERT_EQ(service.channels().size(), 1u);
  EXPECT_EQ(service.channels()[0].id, "notification_channel_id");
  EXPECT_EQ(service.channels()[0].name, "The Universe needs your attention!");
  EXPECT_EQ(service.channels()[0].description, "Get back into the game and claim your rewards");
  EXPECT_EQ(service.cancelAllCount(), 2);  // once with the channel, once before the schedule

  // This has to be an ASSERT, because the loop indexes pending() and a shorter list would be read
  // past its end.
  ASSERT_EQ(service.pending().size(), kSchedule.size());
  for (size_t i = 0; i < kSchedule.size(); ++i) {
    SCOPED_TRACE(i);
    const Notification& n = service.pending()[i];
    EXPECT_EQ(n.fireTime, kSchedule[i].at);
    EXPECT_EQ(n.title, kSchedule[i].title);
    EXPECT_EQ(n.body, kSchedule[i].body);
    EXPECT_EQ(n.group, "notification_channel_id");
    // pendingChannelIds() runs parallel to pending(), so the same index gives the channel that
    // request was sent on.
    EXPECT_EQ(service.pendingChannelIds()[i], "notification_channel_id");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
  }
}

TEST(Notifications, LogsEachRequestAndThePendingListFromLastToFirst) {
  NotificationScene scene;
  scene.Start();
  const auto& lines = scene.p.log().lines();
  // Eight request lines plus one listing, which is a single log entry with line breaks inside it.
  ASSERT_EQ(lines.size(), 9u);
  const std::vector<int>& ids = scene.p.notifications().pendingIds();
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(lines[i].level, LogLevel::Info);
    EXPECT_EQ(lines[i].text, "Queued notification for unactivity with ID \"" +
                                 std::to_string(ids[i]) + "\" at time " +
                                 FormatDateTime(kSchedule[i].at, "dd.MM.yyyy HH:mm:ss"));
  }
  // The loop builds its text with the same formatter, so this literal pins the actual date layout
  // and shows that ids start at 1.
  EXPECT_EQ(lines[0].text, "Queued notification for unactivity with ID \"1\" at time 27.02.2024 16:00:00");
  EXPECT_EQ(lines[8].text,
            "Pending notifications at:\n"
            "05.03.2024 10:00:00\n"
            "04.03.2024 10:00:00\n"
            "03.03.2024 10:00:00\n"
            "02.03.2024 10:00:00\n"
            "01.03.2024 10:00:00\n"
            "29.02.2024 10:00:00\n"
            "28.02.2024 10:00:00\n"
            "27.02.2024 16:00:00\n");

  // With nothing pending only the heading line is written.
  scene.p.notifications().CancelAll();
  // Called directly because the start-up listing has already been logged; CancelAll leaves it no
  // entries to print.
  scene.manager->DisplayPendingNotification();
  EXPECT_EQ(scene.p.log().lines().back().text, "Pending notifications at:\n");
}

TEST(Notifications, SecondStartAnHourLaterReplacesTheWholeSchedule) {
  NotificationScene scene;
  scene.Start();
  // Fire times follow the clock at the moment of the start, so it must be moved before the second
  // Start.
  scene.p.clock().Set({2024, 2, 27, 11, 0, 0});
  scene.Start();

  const auto& pending = scene.p.notifications().pending();
  ASSERT_EQ(pending.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    // Every time shifts by the same 3600 seconds, for example 1 March 10:00 to 11:00, while the
    // texts keep their order.
    EXPECT_EQ(pending[i].fireTime, AddSeconds(kSchedule[i].at, 3600)) << i;
    EXPECT_EQ(pending[i].title, kSchedule[i].title);
  }
  EXPECT_EQ(pending[0].fireTime, (LocalDateTime{2024, 2, 27, 17, 0, 0}));
  // None of the first start's ids is still pending.
  for (int id : scene.p.notifications().pendingIds()) EXPECT_GT(id, 8);
}

TEST(Notifications, RequestGroupFallsBackToTheGameChannel) {
  struct Case {
    std::string channelId;
    std::string group;
  };
  // An empty channel id falls back to the game's own channel; a given one is used both as the
  // group and as the channel sent on.
  for (const Case& c : {Case{"", "notification_channel_id"}, Case{"other", "other"}}) {
    NotificationScene scene;
    scene.Start();
    // Clears the eight requests from the start, so that the one sent next sits alone at index 0.
    scene.p.notifications().CancelAll();
    // The single-digit day, month, hour and second show the zero padding in the log line:
    // 01.03.2024 09:30:05.
    scene.manager->SendNotification("t", "b", {2024, 3, 1, 9, 30, 5}, 3, true, c.channelId,
                                    "small", "large");
    const auto& pending = scene.p.notifications().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].group, c.group);
    EXPECT_EQ(scene.p.notifications().pendingChannelIds()[0], c.group);
    EXPECT_EQ(pending[0].smallIcon, "small");
    EXPECT_EQ(pending[0].largeIcon, "large");
    EXPECT_EQ(scene.p.log().lines().back().text,
              "Queued notification for unactivity with ID \"" +
                  std::to_string(scene.p.notifications().pendingIds()[0]) +
                  "\" at time 01.03.2024 09:30:05");
  }
}

TEST(Notifications, SceneSuppliedServiceIsUsedInsteadOfTheEngines) {
  // Declared before the platform so that it is destroyed after it; the component holds a plain
  // pointer to this object.
  NotificationService own;
  HeadlessPlatform p;
  p.engine().RegisterScene("Main", [&](Scene& s) {
    // Set while the scene is being built, before the first frame, so the whole start-up schedule
    // goes to this service and the engine's stays empty.
    s.CreateObject("Notifications")->AddComponent<AppNotificationManager>()->manager = &own;
  });
  p.engine().LoadScene("Main");
  p.Step(1);
  EXPECT_EQ(own.pending().size(), 8u);
  EXPECT_TRUE(p.notifications().pending().empty());
  EXPECT_TRUE(p.notifications().channels().empty());
}

}  // namespace
}  // namespace eh
