/*
 * Tracks which special offers are new to the player through two id sets: those present at the last
 * check and those not viewed yet. A catalogue change is reduced to special offers and compared
 * with both sets, which are then rebuilt and saved. A settings reload replaces the sets with the
 * stored ones, while marking an item edits only the set of new ids. The comparison works on
 * whatever the sets hold at that moment, so a catalogue checked while they are empty makes each of
 * its offers new.
 */
#include "economy/shop/shop_new_items.h"

#include <utility>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/stores/db_store.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "economy/shop/game_shop.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// A missing key or a value that is not a list leaves the set empty, because it is cleared before
// the look-up. Entries that do not convert to a string are skipped.
void ReadIds(const Json::Hash& settings, const std::string& key, Engine::HashSet<std::string>& ids) {
    ids.Clear();
    const Engine::Any* stored = settings.Get(key);
    const Json::JsonList* list = stored ? stored->GetIfShared<Json::JsonList>() : nullptr;
    if (list == nullptr) return;
    for (const Engine::Any& value : *list) {
        std::string id;
        if (Json::JsonValuesUtils::ConvertToString(value, id)) ids.Add(id);
    }
}

Engine::Any IdList(const Engine::HashSet<std::string>& ids) {
    auto list = std::make_shared<Json::JsonList>();
    for (const std::string& id : ids) list->push_back(Engine::Any(id));
    return Engine::Any(std::move(list));
}

}  // namespace

void ShopNewItems::OnEnable() {
    // Each Add needs its Remove in OnDisable with the same object and method, or the event would
    // go on calling a disabled component.
    App::reloadSettings.Add(this, &ShopNewItems::LoadSettings);
    GameShop::shopItemsChanged.Add(this, &ShopNewItems::OnShopItemsChanged);
}

void ShopNewItems::OnDisable() {
    App::reloadSettings.Remove(this, &ShopNewItems::LoadSettings);
    GameShop::shopItemsChanged.Remove(this, &ShopNewItems::OnShopItemsChanged);
}

void ShopNewItems::LoadSettings() {
    DB::DBSettingsUtils::LoadSettings(this, [this](const std::shared_ptr<Json::Hash>& settings) {
        // Cleared before the null check, so absent settings give empty sets rather than the ids of
        // an earlier load.
        newItems.Clear();
        currentItems.Clear();
        if (!settings) return;
        ReadIds(*settings, newItemsKey, newItems);
        ReadIds(*settings, currentItemsKey, currentItems);
    });
}

void ShopNewItems::SaveSettings() {
    // Into the working copy: the store reaches the device at its next save.
    DB::DBSettingsUtils::SaveSettings(this, [this](const std::shared_ptr<Json::Hash>& settings) {
        if (!settings) return;
        settings->SetValue(newItemsKey, IdList(newItems));
        settings->SetValue(currentItemsKey, IdList(currentItems));
    });
}

void ShopNewItems::OnShopItemsChanged() {
    GameShop* shop = AppModules::GetInstance<GameShop>();
    if (shop == nullptr) return;
    std::vector<std::shared_ptr<IShopItemData>> offers;
    for (const std::shared_ptr<ShopItem>& item : *shop->activeShopItems()) {
        if (dynamic_cast<const ISpecialOffer*>(item.get()) != nullptr) offers.push_back(item);
    }
    // Called with an empty list too: a shop without special offers empties both sets.
    SetCurrentItems(offers);
}

void ShopNewItems::SetCurrentItems(const std::vector<std::shared_ptr<IShopItemData>>& items) {
    // The old sets are moved aside because the loop compares with them while it fills the new
    // ones. A moved-from set has no promised content, hence the explicit reset below.
    const Engine::HashSet<std::string> previousCurrent = std::move(currentItems);
    const Engine::HashSet<std::string> previousNew = std::move(newItems);
    currentItems = {};
    newItems = {};
    for (const std::shared_ptr<IShopItemData>& item : items) {
        if (!item) continue;
        const std::string& id = item->id();
        // With a and b current before, b still new, and b and c offered now, b stays new, c
        // becomes new and a drops out of both sets. If a returns later it counts as new again.
        if (!previousCurrent.Contains(id) || previousNew.Contains(id)) newItems.Add(id);
        currentItems.Add(id);
    }
    SaveSettings();
}

void ShopNewItems::MarkAsViewed(const std::shared_ptr<ShopItem>& item) {
    if (!item || !newItems.Remove(item->id())) return;
    // Saved before the event, so listeners find the set and the settings already updated.
    SaveSettings();
    itemStateChanged.Invoke(item);
}

void ShopNewItems::MarkAsUnviewed(const std::shared_ptr<ShopItem>& item) {
    // Only the set of new ids grows here. An id that the next catalogue check does not include is
    // dropped again by SetCurrentItems.
    if (!item || !newItems.Add(item->id())) return;
    SaveSettings();
    itemStateChanged.Invoke(item);
}

void ShopNewItems::DescribeType(Engine::Reflect::Module& module) {
    using T = ShopNewItems;
    // Only the two settings keys are registered; the id sets persist through LoadSettings and
    // SaveSettings instead.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ShopNewItems")
        .Base<Engine::Behaviour>()
        .Field("currentItemsKey", &T::currentItemsKey)
        .Field("newItemsKey", &T::newItemsKey);
}

}  // namespace Corvel::Brolt
