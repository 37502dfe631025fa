/*
 * While enabled, listens for remote notifications and turns those that are multiplayer invitations
 * into a game event. OnEnable and OnDisable pair the subscription through _handler, and
 * OnNotification filters the messages and passes on the sender's name.
 */
#include "server/game_remote_notifications.h"

#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GameRemoteNotifications::Awake() { _notifications = GetComponent<Corvel::Notifications::RemoteNotifications>(); }

void GameRemoteNotifications::OnEnable() {
    _handler = Corvel::Notifications::RemoteNotifications::remoteNotificationReceived.Add(
        this, &GameRemoteNotifications::OnNotification);
}

void GameRemoteNotifications::OnDisable() {
    // The subscription is removed by the handler that Add returned, so it has to be kept between
    // the two calls.
    Corvel::Notifications::RemoteNotifications::remoteNotificationReceived.Remove(_handler);
}

void GameRemoteNotifications::OnNotification(const Corvel::Notifications::RemoteNotificationData& notification) {
    // The presence of "mpInvite" marks an invitation; its value is not read. A notification
    // without data is ignored silently.
    if (!notification.data || notification.data->Get("mpInvite") == nullptr) return;
    const Engine::Any* sender = notification.data->Get("senderName");
    if (sender == nullptr) Engine::Log::Warning("Multiplayer invitation without senderName");
    const std::string name = sender != nullptr ? sender->ToString() : std::string();
    notifiedMultiplayerInvitation.Invoke(name);
}

void GameRemoteNotifications::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameRemoteNotifications>(module, "Corvel.Brolt.GameRemoteNotifications")
        .Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
