#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Notifications {

// One reminder: shown `seconds` from now.
struct LocalNotificationData {
    int32_t seconds = 0;
    std::string title;
    std::string subtitle;
    std::string tickerText;
    std::string extraData;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The device's scheduler of local reminders, as a module. A platform's variant overrides the
// clear and schedule hooks; the base has none and raises NotImplementedException.
class LocalNotifications : public Engine::Behaviour {
public:
    void ClearNotifactions() { PlatfromClearNotifactions(); }
    void ScheduleNotification(const LocalNotificationData& data) { PlatformScheduleNotification(data); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { PlatfromInitialize(); }

    virtual void PlatfromInitialize() {}
    virtual void PlatfromClearNotifactions();
    virtual void PlatformScheduleNotification(const LocalNotificationData& data);
};

// Logs what it is asked, shows nothing.
class LocalNotificationsTest : public LocalNotifications {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void PlatfromInitialize() override;
    void PlatfromClearNotifactions() override;
    void PlatformScheduleNotification(const LocalNotificationData& data) override;
};

// The phone variant of another platform; it adds nothing, and no desktop data selects it.
class LocalNotificationsIOS : public LocalNotifications {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The desktop's: reminders go to the device's notification center, the subtitle as the
// body. Nothing to initialise: the center starts its worker when first needed.
class LocalNotificationsDesktop : public LocalNotifications {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void PlatfromClearNotifactions() override;
    void PlatformScheduleNotification(const LocalNotificationData& data) override;
};

}  // namespace Corvel::Notifications
