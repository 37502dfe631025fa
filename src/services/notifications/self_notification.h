#pragma once

#include <cstdint>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/date_time.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Notifications {
class LocalNotifications;
}

namespace Corvel::Brolt {
class SettingInfo;
}

namespace Corvel::Brolt::Notifications {

// One kind of reminder: the player's switch for it; its texts are the item's "Title" and
// "SubTitle", and its template (sub-asset "Prefab") holds the kind's component.
class SelfNotificationInfo : public DB::DBItem {
public:
    Engine::Ref<SettingInfo> settingInfo;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A kind of reminder, made from its item's template. It schedules through the local
// notifications module it is given (none: it schedules nothing).
class SelfNotification : public Engine::Behaviour {
public:
    const Engine::Ref<SelfNotificationInfo>& info() const { return _info; }
    void set_localNotifications(Engine::Ref<Corvel::Notifications::LocalNotifications> module);

    virtual void CreateNotification() = 0;

    // Schedules this kind's reminder after `seconds`, truncated toward zero; nothing for a
    // delay of 0 or less, one that is not finite or one beyond the int32 range.
    void Create(double seconds);
    // At a date-time of the server-synchronised clock.
    void CreateAt(const Engine::DateTime& dateTime);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<SelfNotificationInfo> _info;
    Engine::Ref<Corvel::Notifications::LocalNotifications> _localNotifications;
};

// One reminder per case slot that holds a case and is unlocking, when it has unlocked.
class SelfNotificationCases : public SelfNotification {
public:
    void CreateNotification() override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// `daysAfter` days after the current season's end (a negative number: before it).
class SelfNotificationSeasonFinish : public SelfNotification {
public:
    int32_t daysAfter = 0;
    void CreateNotification() override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// `hours` hours after the next season's start, when the last one's reward waits.
class SelfNotificationSeasonReward : public SelfNotification {
public:
    int32_t hours = 0;
    void CreateNotification() override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// `days` days from now, should the player not come back.
class SelfNotificationUserInactive : public SelfNotification {
public:
    int32_t days = 0;
    void CreateNotification() override;
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Notifications
