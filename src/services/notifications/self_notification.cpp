/*
 * Works out when each kind of reminder is due and passes it to the local scheduler. Every kind
 * reduces its source, be it case slots, season times or a fixed number of days, to a delay in
 * seconds and ends in the shared Create, which checks the delay, reads the texts from the kind's
 * database item and schedules. The scheduler must be set first, or Create returns without a word.
 */
#include "services/notifications/self_notification.h"

#include <cmath>
#include <limits>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_resources.h"
#include "app/db/db_text_utils.h"
#include "app/settings/setting_info.h"
#include "core/security/sync_time.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "services/notifications/local_notifications.h"
#include "services/notifications/reminder_sources.h"

namespace Corvel::Brolt::Notifications {

// Links the component to its database item, the source of its texts and setting;
// GameLocalNotifications skips a kind without one.
void SelfNotification::Awake() { _info = DB::DBUtils::GetDBItem<SelfNotificationInfo>(this); }

void SelfNotification::set_localNotifications(Engine::Ref<Corvel::Notifications::LocalNotifications> module) {
    _localNotifications = std::move(module);
}

void SelfNotification::Create(double seconds) {
    // NaN would slip through the range check below, since both comparisons are false for it, and
    // converting it to int32_t is undefined.
    if (!std::isfinite(seconds)) return;
    const double whole = std::trunc(seconds);
    // Fractions are cut first: 90.9 becomes 90, while 0.6 becomes 0 and is refused like a moment
    // already past. 2147483647 is the largest delay accepted.
    if (whole <= 0 || whole > static_cast<double>(std::numeric_limits<int32_t>::max())) return;
    if (!_localNotifications) return;
    Corvel::Notifications::LocalNotificationData data;
    data.seconds = static_cast<int32_t>(whole);
    // Texts are read at each scheduling, not cached; tickerText and extraData stay empty.
    data.title = DB::DBTextUtils::GetText(_info.get(), "Title");
    data.subtitle = DB::DBTextUtils::GetText(_info.get(), "SubTitle");
    _localNotifications->ScheduleNotification(data);
}

// The moment must be on the same clock as the server timer; one already past gives a negative
// delay, which Create refuses.
void SelfNotification::CreateAt(const Engine::DateTime& dateTime) {
    Create((dateTime - SyncTime::serverTimer().now()).TotalSeconds());
}

void SelfNotificationCases::CreateNotification() {
    const ICaseSlotsSource* cases = AppModules::GetInterfaceInstance<ICaseSlotsSource>();
    if (cases == nullptr) return;
    // A copy: scheduling may run any code, the slots' owner's included.
    const std::vector<ICaseSlotsSource::Slot> slots = cases->caseSlots();
    // Create reads members, so the loop must stop once scheduling has destroyed this component.
    const Engine::Ref<SelfNotificationCases> self(this);
    for (const ICaseSlotsSource::Slot& slot : slots) {
        if (!self) return;
        // Each unlocking slot gets its own reminder: 600 and 5400.5 seconds left give two, at 600
        // and 5400.
        if (slot.hasCase && slot.unlocking) Create(slot.unlockTimeLeft);
    }
}

void SelfNotificationSeasonFinish::CreateNotification() {
    const IRankedSeasonsSource* seasons = AppModules::GetInterfaceInstance<IRankedSeasonsSource>();
    if (seasons == nullptr || !seasons->hasSeasonData()) return;
    // With daysAfter 1 and 3600 seconds left in the season the delay is 86400 + 3600 = 90000. The
    // cast comes before the product, so the arithmetic is done in double and cannot overflow an
    // integer.
    Create(static_cast<double>(daysAfter) * 86400.0 + seasons->secondsBeforeEnd());
}

void SelfNotificationSeasonReward::CreateNotification() {
    const IRankedSeasonsSource* seasons = AppModules::GetInterfaceInstance<IRankedSeasonsSource>();
    if (seasons == nullptr || !seasons->hasSeasonData()) return;
    // With hours 2 and 1800 seconds until the next start the delay is 7200 + 1800 = 9000.
    Create(static_cast<double>(hours) * 3600.0 + seasons->secondBeforeNextStart());
}

// Counts from the pause that schedules it, so 3 days give 259200 seconds; a resume before then
// clears it. At 24856 days the delay passes the int32_t limit and nothing is scheduled.
void SelfNotificationUserInactive::CreateNotification() { Create(static_cast<double>(days) * 86400.0); }

void SelfNotificationInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SelfNotificationInfo>(module, "Corvel.Brolt.Notifications.SelfNotificationInfo")
        .Base<DB::DBItem>()
        .Field("settingInfo", &SelfNotificationInfo::settingInfo);
}

// CreateNotification is described on the base alone; the kinds below add only their own offsets as
// fields, which data can then set.
void SelfNotification::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SelfNotification>(module, "Corvel.Brolt.Notifications.SelfNotification")
        .Base<Engine::Behaviour>()
        .Method("CreateNotification", &SelfNotification::CreateNotification);
}

void SelfNotificationCases::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SelfNotificationCases>(module, "Corvel.Brolt.Notifications.SelfNotificationCases")
        .Base<SelfNotification>();
}

void SelfNotificationSeasonFinish::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SelfNotificationSeasonFinish>(module,
                                                         "Corvel.Brolt.Notifications.SelfNotificationSeasonFinish")
        .Base<SelfNotification>()
        .Field("daysAfter", &SelfNotificationSeasonFinish::daysAfter);
}

void SelfNotificationSeasonReward::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SelfNotificationSeasonReward>(module,
                                                         "Corvel.Brolt.Notifications.SelfNotificationSeasonReward")
        .Base<SelfNotification>()
        .Field("hours", &SelfNotificationSeasonReward::hours);
}

void SelfNotificationUserInactive::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SelfNotificationUserInactive>(module,
                                                         "Corvel.Brolt.Notifications.SelfNotificationUserInactive")
        .Base<SelfNotification>()
        .Field("days", &SelfNotificationUserInactive::days);
}

}  // namespace Corvel::Brolt::Notifications
