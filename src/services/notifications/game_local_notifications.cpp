/*
 * Turns the reminder items of the database into live components once, on Awake, then lets the
 * application's pause and resume drive them. A pause walks the components and asks each one whose
 * setting is on to schedule itself through the shared LocalNotifications module; a resume clears
 * through that same module. The module handle found in Awake gates both directions, so without it
 * the events still arrive but do nothing.
 */
#include "services/notifications/game_local_notifications.h"

#include "app/app.h"
#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/settings/setting_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"
#include "services/notifications/local_notifications.h"
#include "services/notifications/self_notification.h"

namespace Corvel::Brolt::Notifications {

void GameLocalNotifications::Awake() {
    _localNotifications = Engine::Ref<Corvel::Notifications::LocalNotifications>(
        AppModules::GetInstance<Corvel::Notifications::LocalNotifications>());
    if (!_localNotifications) Engine::Log::Error("GameLocalNotifications: no LocalNotifications module; no reminders");
    // A copy of the handles: cloning a template may load items.
    const std::vector<Engine::Ref<SelfNotificationInfo>> items = DB::DBList::GetItems<SelfNotificationInfo>();
    // Tests empty once this component is destroyed, which the code run by a clone may cause; no
    // member may be touched after that.
    const Engine::Ref<GameLocalNotifications> self(this);
    for (const Engine::Ref<SelfNotificationInfo>& item : items) {
        if (!item) continue;
        Engine::Ref<SelfNotification> kind =
            DB::DBUtils::InstantiateTemplate<SelfNotification>(item.get(), &transform());
        if (!self) return;
        if (!kind) continue;
        // A kind schedules nothing until it has this handle, so it is set before the kind joins
        // the list that a pause walks.
        kind->set_localNotifications(_localNotifications);
        _selfNotifications.push_back(kind);
    }
}

// The moments are the application's pause and resume. (Message references in a template
// cannot be loaded from data yet, so the module listens to the events itself.)
void GameLocalNotifications::OnEnable() {
    // The returned handlers are kept because OnDisable needs them to unsubscribe; while disabled,
    // the module neither schedules nor clears.
    pausedHandler_ = App::appPaused.Add(this, &GameLocalNotifications::CreateNotifications);
    unpausedHandler_ = App::appUnpaused.Add(this, &GameLocalNotifications::ClearNotifactions);
}

void GameLocalNotifications::OnDisable() {
    App::appPaused.Remove(pausedHandler_);
    App::appUnpaused.Remove(unpausedHandler_);
}

void GameLocalNotifications::CreateNotifications() {
    if (!_localNotifications) return;
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    // Without profile data this pause schedules nothing and no retry follows; the next pause
    // checks again.
    if (profile == nullptr || !profile->hasData) return;
    Engine::Log::Info("Create local notifications");
    // Handles copied and checked: a reminder's scheduling may run any code.
    const std::vector<Engine::Ref<SelfNotification>> kinds = _selfNotifications;
    const Engine::Ref<GameLocalNotifications> self(this);
    for (const Engine::Ref<SelfNotification>& kind : kinds) {
        if (!self) return;
        if (!kind || !kind->info()) continue;
        const Engine::Ref<SettingInfo>& setting = kind->info()->settingInfo;
        // A kind with no setting counts as switched off, the same as one whose setting is false.
        if (!setting || !setting->boolean()) continue;
        kind->CreateNotification();
    }
}

// Looks at neither the profile nor the settings, so a reminder scheduled before its setting was
// turned off is cleared too.
void GameLocalNotifications::ClearNotifactions() {
    if (!_localNotifications) return;
    Engine::Log::Info("Clear local notifications");
    _localNotifications->ClearNotifactions();
}

void GameLocalNotifications::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameLocalNotifications>(module, "Corvel.Brolt.Notifications.GameLocalNotifications")
        .Base<Engine::Behaviour>()
        .Method("CreateNotifications", &GameLocalNotifications::CreateNotifications)
        .Method("ClearNotifactions", &GameLocalNotifications::ClearNotifactions);
}

}  // namespace Corvel::Brolt::Notifications
