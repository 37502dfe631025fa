#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/delegate.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Notifications {
class LocalNotifications;
}

namespace Corvel::Brolt::Notifications {

class SelfNotification;

// The game's reminders, as a module: one kind per reminder item, cloned under this node
// when it is created, all scheduled at once when the application pauses and cleared at once
// when it resumes.
class GameLocalNotifications : public Engine::Behaviour {
public:
    // Every enabled reminder, once the server profile has its data.
    void CreateNotifications();
    void ClearNotifactions();

    const std::vector<Engine::Ref<SelfNotification>>& selfNotifications() const { return _selfNotifications; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Corvel::Notifications::LocalNotifications> _localNotifications;
    std::vector<Engine::Ref<SelfNotification>> _selfNotifications;
    Engine::Action<> pausedHandler_;
    Engine::Action<> unpausedHandler_;
};

}  // namespace Corvel::Brolt::Notifications
