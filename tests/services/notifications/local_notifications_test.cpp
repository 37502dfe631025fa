/*
 * Runs the variants of the local notifications component through the same two calls, clear and
 * schedule, and compares what comes of them. The base and the iOS variant throw, the test variant
 * writes to the log, and the desktop variant puts entries into the device's notification center.
 * Each test registers the types and creates a player before its first node, as components, log and
 * device center are used through them.
 */
#include "services/notifications/local_notifications.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/device/device.h"
#include "engine/device/notification_center.h"
#include "engine/lang/errors.h"
#include "utility/reflection/corvel_types.h"

namespace LocalNotificationsTests {

using Corvel::Notifications::LocalNotificationData;
using Corvel::Notifications::LocalNotifications;

// Ticker and extra data keep their defaults, which is why the log line expected below ends with
// blank values for both.
LocalNotificationData Data(int32_t seconds, std::string title, std::string subtitle) {
    LocalNotificationData data;
    data.seconds = seconds;
    data.title = std::move(title);
    data.subtitle = std::move(subtitle);
    return data;
}

TEST(LocalNotificationsTest, WithoutPlatformHooksClearAndScheduleAreNotImplemented) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("Notifications");
    // AddComponent needs the concrete type at compile time, so small factories return the variants
    // as the common base and one loop can test both.
    const std::function<LocalNotifications&()> variants[] = {
        [&]() -> LocalNotifications& { return node.AddComponent<LocalNotifications>(); },
        [&]() -> LocalNotifications& { return node.AddComponent<Corvel::Notifications::LocalNotificationsIOS>(); },
    };
    for (const auto& make : variants) {
        LocalNotifications& notifications = make();
        EXPECT_THROW(notifications.ClearNotifactions(), Engine::NotImplementedException);
        EXPECT_THROW(notifications.ScheduleNotification(Data(600, "T", "S")), Engine::NotImplementedException);
    }
    // The exception is the whole report: neither creating the components nor the failed calls log
    // anything.
    EXPECT_TRUE(player.log().entries().empty());
}

// The first message is expected before any call, so it is written while the component is being
// added.
TEST(LocalNotificationsTest, TheTestVariantLogsWhatItIsAsked) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    auto& notifications =
        Engine::SceneNode::Create("Notifications").AddComponent<Corvel::Notifications::LocalNotificationsTest>();
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Notifications inited"));
    notifications.ClearNotifactions();
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "All notifications cleared"));
    notifications.ScheduleNotification(Data(600, "T", "S"));
    EXPECT_TRUE(
        player.log().Has(Engine::LogType::Log,
                         "Notification created: Notification: time: 600; title: T; subtitle: S; ticker: ; extra: "));
    // The request went to the log alone; the device's center stays untouched.
    EXPECT_TRUE(Engine::Device::notifications().pending().empty());
}

// Sets the four text fields to different values, so a mix-up between any two of them would show.
TEST(LocalNotificationsTest, TheDesktopVariantSchedulesOnTheDevicesCenterWithTheSubtitleAsBody) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    auto& notifications =
        Engine::SceneNode::Create("Notifications").AddComponent<Corvel::Notifications::LocalNotificationsDesktop>();
    LocalNotificationData data = Data(600, "Title", "Body");
    data.tickerText = "ticker";
    data.extraData = "extra";
    notifications.ScheduleNotification(data);
    // A delay of zero is turned down without an exception, and the list keeps the one entry from
    // the call before.
    notifications.ScheduleNotification(Data(0, "refused", ""));
    const auto& pending = Engine::Device::notifications().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].title, "Title");
    EXPECT_EQ(pending[0].body, "Body");
    EXPECT_EQ(pending[0].ticker, "ticker");
    EXPECT_EQ(pending[0].extra, "extra");
    // The stored due time is a point on the center's clock, so the delay of 600 appears after
    // subtracting now.
    EXPECT_DOUBLE_EQ(pending[0].dueTime - Engine::Device::notifications().now(), 600.0);
    notifications.ClearNotifactions();
    EXPECT_TRUE(Engine::Device::notifications().pending().empty());
}

}  // namespace LocalNotificationsTests
