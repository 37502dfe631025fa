/*
 * Gives the clear and schedule hooks their bodies and describes the reminder types for reflection.
 * The public calls in the base class forward to these virtual hooks, so the variant that is
 * created decides whether a reminder is logged, sent to the device's notification center or
 * refused with an exception.
 */
#include "services/notifications/local_notifications.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/device/notification_center.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type_builder.h"

namespace Corvel::Notifications {

// A variant that overrides neither hook still wakes normally and throws only at its first clear or
// schedule; LocalNotificationsIOS is in that position.
void LocalNotifications::PlatfromClearNotifactions() { throw Engine::NotImplementedException(); }

void LocalNotifications::PlatformScheduleNotification(const LocalNotificationData&) {
    throw Engine::NotImplementedException();
}

void LocalNotificationsTest::PlatfromInitialize() { Engine::Log::Info("Notifications inited"); }

void LocalNotificationsTest::PlatfromClearNotifactions() { Engine::Log::Info("All notifications cleared"); }

void LocalNotificationsTest::PlatformScheduleNotification(const LocalNotificationData& data) {
    // The places follow the argument order, so 60 seconds and the title "Hi" log "time: 60; title:
    // Hi" and so on; a new field needs both a place and an argument.
    Engine::Log::Info("Notification created: " +
                      Engine::Format("Notification: time: {0}; title: {1}; subtitle: {2}; ticker: {3}; extra: {4}",
                                     data.seconds, data.title, data.subtitle, data.tickerText, data.extraData));
}

// No list of scheduled reminders is kept here, so clearing is all or nothing.
void LocalNotificationsDesktop::PlatfromClearNotifactions() { Engine::Device::notifications().ClearAll(); }

// The delay goes on as given; SelfNotification::Create has already limited its own delays to 1 or
// more whole seconds.
void LocalNotificationsDesktop::PlatformScheduleNotification(const LocalNotificationData& data) {
    Engine::Device::notifications().Schedule(data.seconds, data.title, data.subtitle, data.tickerText, data.extraData);
}

// The quoted names are separate from the C++ members, so renaming a member leaves its reflected
// name as it was.
void LocalNotificationData::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<LocalNotificationData>("Corvel.Notifications.LocalNotificationData")
        .Field("seconds", &LocalNotificationData::seconds)
        .Field("title", &LocalNotificationData::title)
        .Field("subtitle", &LocalNotificationData::subtitle)
        .Field("tickerText", &LocalNotificationData::tickerText)
        .Field("extraData", &LocalNotificationData::extraData);
}

// Exposes the two public calls and not the hooks; a call by name still reaches the variant's
// override, because the public methods dispatch virtually.
void LocalNotifications::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<LocalNotifications>(module, "Corvel.Notifications.LocalNotifications")
        .Base<Engine::Behaviour>()
        .Method("ClearNotifactions", &LocalNotifications::ClearNotifactions)
        .Method("ScheduleNotification", &LocalNotifications::ScheduleNotification);
}

void LocalNotificationsTest::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<LocalNotificationsTest>(module, "Corvel.Notifications.LocalNotificationsTest")
        .Base<LocalNotifications>();
}

void LocalNotificationsIOS::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<LocalNotificationsIOS>(module, "Corvel.Notifications.LocalNotificationsIOS")
        .Base<LocalNotifications>();
}

void LocalNotificationsDesktop::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<LocalNotificationsDesktop>(module, "Corvel.Notifications.LocalNotificationsDesktop")
        .Base<LocalNotifications>();
}

}  // namespace Corvel::Notifications
