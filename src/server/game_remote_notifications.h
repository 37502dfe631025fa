#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"
#include "services/notifications/remote_notifications.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A server message shown in a list.
struct ServerNotification {
    std::string title;
    std::string text;
};

// Turns a push message carrying a multiplayer invitation into a game event.
class GameRemoteNotifications : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    // The sender's name; empty (and warned) when the invitation carries none, so the
    // invitation is not lost.
    static inline Engine::Event<const std::string&> notifiedMultiplayerInvitation;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnNotification(const Corvel::Notifications::RemoteNotificationData& notification);

    Engine::Ref<Corvel::Notifications::RemoteNotifications> _notifications;
    Engine::Action<const Corvel::Notifications::RemoteNotificationData&> _handler;
};

}  // namespace Corvel::Brolt
