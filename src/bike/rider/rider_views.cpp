/*
 * Supplies the suit screens with data through properties that are worked out on each read. The row
 * views take the item they inherit, cast it to the kind they show and derive the profile entry or
 * the styles from the result. These methods cache nothing, so a row follows its item when that
 * changes.
 */
#include "bike/rider/rider_views.h"

#include "app/app_modules.h"
#include "bike/rider/profile_riders.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

std::vector<Engine::Ref<RiderSuitInfo>> GUIViewSuits::suits() const { return RiderSuitInfoUtils::sortedSuits(); }

Engine::Ref<RiderSuitInfo> GUIItemViewSuitInfo::suitInfo() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    // A row without an item needs no check of its own: casting a null pointer gives null, and so
    // an empty reference.
    return Engine::Ref<RiderSuitInfo>(dynamic_cast<RiderSuitInfo*>(item.get()));
}

std::shared_ptr<ProfileSuitEntry> GUIItemViewSuitInfo::suitEntry() const {
    const ProfileRiders* riders = AppModules::GetInstance<ProfileRiders>();
    const Engine::Ref<RiderSuitInfo> suit = suitInfo();
    if (riders == nullptr || !suit) return nullptr;
    // Entries are keyed by the suit's instance id. Find gives a pointer to the stored shared
    // pointer or null, and returning `*entry` makes the caller a co-owner.
    const std::shared_ptr<ProfileSuitEntry>* entry = riders->suits().Find(suit->GetInstanceID());
    return entry != nullptr ? *entry : nullptr;
}

std::vector<Engine::Ref<RiderSuitStyleInfo>> GUIItemViewSuitInfo::styles() const {
    const Engine::Ref<RiderSuitInfo> suit = suitInfo();
    // GetStyles takes a raw pointer, so a row without a suit is answered here with an empty list.
    if (!suit) return {};
    return RiderInfoUtils::GetStyles(suit.get());
}

Engine::Ref<RiderSuitStyleInfo> GUIItemViewRiderSuitStyleInfo::styleInfo() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<RiderSuitStyleInfo>(dynamic_cast<RiderSuitStyleInfo*>(item.get()));
}

void GUIItemViewRiderSuitStyleInfo::Buy() { Engine::Log::Warning("Obsolete", Engine::Ref<Engine::Object>(this)); }

void GUIViewSuits::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIViewSuits>(module, "Corvel.Brolt.GUIViewSuits")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("suits", &GUIViewSuits::suits);
}

void GUIItemViewSuitInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewSuitInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewSuitInfo")
        .Base<GUIDBItemView>()
        .Property("suitInfo", &T::suitInfo)
        .Property("suitEntry", &T::suitEntry)
        .Property("styles", &T::styles);
}

void GUIItemViewRiderSuitStyleInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRiderSuitStyleInfo;
    // Buy stays registered so that a screen calling it by name still finds it.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRiderSuitStyleInfo")
        .Base<GUIDBItemView>()
        .Property("styleInfo", &T::styleInfo)
        .Method("Buy", &T::Buy);
}

}  // namespace Corvel::Brolt
