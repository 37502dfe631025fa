/*
 * Makes the notification types known to the reflection registry through one callback registered
 * under a library name.
 */
#include "services/notifications/notifications_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "services/notifications/game_local_notifications.h"
#include "services/notifications/local_notifications.h"
#include "services/notifications/remote_notifications.h"
#include "services/notifications/self_notification.h"

namespace Corvel::Notifications {

void RegisterNotificationTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Notifications", [] {
        // Types of both namespaces share this one module, while their reflected names keep their
        // own prefixes.
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // Each base is described before the types that name it in Base: LocalNotifications comes
        // before its three variants and SelfNotification before its four kinds. Keep that order
        // when adding a type.
        LocalNotificationData::DescribeType(brolt);
        LocalNotifications::DescribeType(brolt);
        LocalNotificationsTest::DescribeType(brolt);
        LocalNotificationsIOS::DescribeType(brolt);
        LocalNotificationsDesktop::DescribeType(brolt);
        RemoteNotifications::DescribeType(brolt);
        RemoteNotificationsDesktop::DescribeType(brolt);
        using namespace Corvel::Brolt::Notifications;
        SelfNotificationInfo::DescribeType(brolt);
        SelfNotification::DescribeType(brolt);
        SelfNotificationCases::DescribeType(brolt);
        SelfNotificationSeasonFinish::DescribeType(brolt);
        SelfNotificationSeasonReward::DescribeType(brolt);
        SelfNotificationUserInactive::DescribeType(brolt);
        GameLocalNotifications::DescribeType(brolt);
    });
}

}  // namespace Corvel::Notifications
