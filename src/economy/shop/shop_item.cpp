/*
 * Turns the server's catalogue objects into typed offers and tells whether an offer is on sale.
 * ShopItemParser picks the class from "itemType", and the virtual Reload then fills the object,
 * with the derived kinds calling ShopItem::Reload first for the shared fields and the price.
 * Because an existing item can be reloaded in place, a Reload must overwrite or clear whatever the
 * previous data left. Whether an offer is active is not stored: it is worked out from the
 * server-synchronised clock at each call.
 */
#include "economy/shop/shop_item.h"

#include <utility>

#include "app/db/json_db_item_utils.h"
#include "bike/bike_items.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "core/security/sync_timer_utils.h"
#include "economy/rewards/reward_items.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// A bundle shows a bike: more parts than a bike holds many times over is not data.
constexpr size_t kMaxBundleParts = 64;

// Folds the letters A to Z only, so the result does not depend on the locale; other bytes must
// match exactly. "GAMECASE" equals "GameCase", while texts of different length are rejected before
// the loop.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::vector<std::shared_ptr<CustomRewardData>> ReadRewards(Json::JsonView json) {
    std::vector<std::shared_ptr<CustomRewardData>> rewards;
    for (const Json::JsonObjectPtr& object : Json::JsonValuesUtils::GetChildren<Json::JsonObjectPtr>(json, "rewards")) {
        // Null entries are skipped, so the result can be shorter than the server's list; the order
        // is kept.
        if (!object) continue;
        auto reward = std::make_shared<CustomRewardData>();
        reward->Decode(object);
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

// The first bike-part rarity reward, in registry order, of the rarity.
Engine::Ref<BikePartRewardInfo> RarityReward(const ItemRarityInfo* rarity) {
    for (const Engine::Ref<BikePartRewardInfo>& info : DB::DBList::GetItems<BikePartRewardInfo>()) {
        if (info && info->rarityInfo.get() == rarity) return info;
    }
    // No match gives an empty reference, which the bundle takes as no reward entry for that part.
    return {};
}

}  // namespace

void ShopItemPrice::Decode(Json::JsonView json) {
    // Both prices are cleared first, since on a reload a price that the new object lacks would
    // otherwise stay.
    gamePrice.reset();
    iapData.reset();
    if (const Json::JsonObjectPtr game = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, "gamePriceData")) {
        gamePrice = std::make_shared<PaymentData>();
        gamePrice->Decode(game);
    }
    if (const Json::JsonObjectPtr iap = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, "iapData")) {
        // The presence of the "iapData" object alone sets this price, whatever its "productId"
        // holds, and BuyShopItem goes by that presence.
        iapData = ShopItemIapData{Json::JsonValuesUtils::GetString(iap, "productId")};
    }
}

float ShopItem::timeLeft() const { return Security::SyncTimerUtils::GetLeftSeconds(SyncTime::serverTimer(), endAt); }

bool ShopItem::isActive() const {
    // The comparison is strict: with endAt at tick 1000 the item is active at 999 and no longer at
    // 1000. An invisible item is inactive even when endless, and an endless one is answered
    // without reading the clock.
    return !invisible && (endless || SyncTime::serverTimer().now().Ticks() < endAt.Ticks());
}

std::string ShopItem::CustomLoadId(Json::JsonView row) { return ShopItemParser::GetShopItemId(row); }

void ShopItem::Reload(Json::JsonView json) {
    invisible = Json::JsonValuesUtils::GetBool(json, "invisible", false);
    category = DB::JsonDBItemUtils::GetDBItem<ShopCategoryInfo>(json, "category");
    // The missing key makes an item endless, not the value of endAt. MinValue is no marker for it:
    // an item that is not endless and holds MinValue counts as already over.
    endless = !json || json->Get("endAt") == nullptr;
    endAt = Json::JsonValuesUtils::GetDateTime(json, "endAt", Engine::DateTime::MinValue);
    previewItem = DB::JsonDBItemUtils::GetDBItem(json, "previewItem");
    // A plain back pointer, valid because the price is a member of this item. A copy of the item
    // would carry a price that still points at the original.
    price.shopItem = this;
    price.Decode(json);
}

// Rebuilds everything derived from the parts, in order: the part list, the preview bike made from
// it, then the reward description made from the parts and rewards.
void ShopItemBikeBundle::Reload(Json::JsonView json) {
    ShopItem::Reload(json);
    rewards = ReadRewards(json);
    division = DB::JsonDBItemUtils::GetDBItem<GameDivisionInfo>(json, "division");
    rarity = DB::JsonDBItemUtils::GetDBItem<ItemRarityInfo>(json, "rarity");
    titleTextKey = Json::JsonValuesUtils::GetString(json, "titleTextKey");
    bikeParts.clear();
    for (const Json::JsonObjectPtr& object :
         Json::JsonValuesUtils::GetChildren<Json::JsonObjectPtr>(json, "bikeParts")) {
        if (!object) continue;
        // Tested before adding, so 64 parts are kept and a 65th ends the loop with one warning.
        // Null entries are skipped above and do not count.
        if (bikeParts.size() == kMaxBundleParts) {
            Engine::Log::Warning(
                Engine::Format("Shop item \"{0}\" has too many bike parts; the rest is dropped", id()));
            break;
        }
        auto part = std::make_shared<BikePartData>();
        part->Decode(object);
        bikeParts.push_back(std::move(part));
    }
    // A new bike is filled and then put in place, so a holder of the earlier bikeData does not see
    // it change part by part.
    auto bike = std::make_shared<BikeData>();
    for (const std::shared_ptr<BikePartData>& part : bikeParts) bike->SetPart(part);
    bikeData = std::move(bike);
    // Every part is a reward of one part of its rarity, also when the bike keeps only one
    // part of its slot.
    std::vector<std::shared_ptr<CustomRewardData>> parts;
    // Runs over bikeParts and not over the bike. Of three parts with two for the same slot, the
    // bike shows two, yet three rewards are listed if their rarities have a reward item.
    for (const std::shared_ptr<BikePartData>& part : bikeParts) {
        const Engine::Ref<BikePartRewardInfo> info = RarityReward(part->rarityInfo.get());
        if (!info) continue;
        auto reward = std::make_shared<CustomRewardData>();
        reward->item_ = Engine::Ref<DB::IDBItem>(info);
        reward->count_ = 1;
        parts.push_back(std::move(reward));
    }
    // The parts' description is passed first, so they come ahead of the bundle's other rewards.
    rewardDescription = RewardDescriptionUtils::JoinDescriptions(
        {RewardDescriptionUtils::CreateDescription(parts), RewardDescriptionUtils::CreateDescription(rewards)});
}

// The order from ReadRewards matters here, as the first reward is the pack's main one. If the
// server's first entry is null, the next one takes that place.
void ShopItemCurrency::Reload(Json::JsonView json) {
    ShopItem::Reload(json);
    rewards = ReadRewards(json);
}

void ShopItemGameCase::Reload(Json::JsonView json) {
    ShopItem::Reload(json);
    gameCase = DB::JsonDBItemUtils::GetDBItem<GameCaseInfo>(json, "gameCase");
}

void RemoteRewardBundleShopItemData::Reload(Json::JsonView json) {
    ShopItem::Reload(json);
    pictureUrl = Json::JsonValuesUtils::GetString(json, "pictureUrl");
}

std::string ShopItemParser::GetShopItemId(Json::JsonView json) {
    return Json::JsonValuesUtils::GetString(json, "itemId");
}

// The returned object has neither id nor data yet. "gamecase" gives a ShopItemGameCase; a missing
// type skips the comparisons and logs the warning with an empty name. Callers must be ready for
// null.
std::shared_ptr<ShopItem> ShopItemParser::CreateShopItemInstance(Json::JsonView json) {
    const std::string type = Json::JsonValuesUtils::GetString(json, "itemType");
    if (!type.empty()) {
        if (SameTextIgnoringCase(type, "BikeBundle")) return std::make_shared<ShopItemBikeBundle>();
        if (SameTextIgnoringCase(type, "Currency")) return std::make_shared<ShopItemCurrency>();
        if (SameTextIgnoringCase(type, "GameCase")) return std::make_shared<ShopItemGameCase>();
        if (SameTextIgnoringCase(type, "RemoteRewardBundle")) return std::make_shared<RemoteRewardBundleShopItemData>();
    }
    Engine::Log::Warning(Engine::Format("Unknown shop item type: \"{0}\"", type));
    return nullptr;
}

// Does for a single object what LoadShopData leaves to the registry by handing it the two
// functions above.
std::shared_ptr<ShopItem> ShopItemParser::ParseShopItem(Json::JsonView json) {
    std::shared_ptr<ShopItem> item = CreateShopItemInstance(json);
    if (!item) return nullptr;
    // The id is set before Init so that code run while the data is read can already name the item,
    // as the bundle's warning about too many parts does.
    item->SetId(GetShopItemId(json));
    item->Init(json);
    return item;
}

void ShopCategoryInfo::DescribeType(Engine::Reflect::Module& module) {
    // A category is registered as an asset class, unlike the offers below, which are plain classes
    // created from server data.
    Engine::AssetClass<ShopCategoryInfo>(module, "Corvel.Brolt.ShopCategoryInfo").Base<DB::DBItem>();
}

void ShopItem::DescribeType(Engine::Reflect::Module& module) {
    using T = ShopItem;
    // timeLeft and isActive are properties backed by methods, so reading them through reflection
    // gives the value at that moment. The price is not described here.
    module.Class<T>("Corvel.Brolt.ShopItem")
        .Field("invisible", &T::invisible)
        .Field("category", &T::category)
        .Field("endAt", &T::endAt)
        .Field("endless", &T::endless)
        .Property("timeLeft", &T::timeLeft)
        .Property("isActive", &T::isActive)
        .Property("hasPreviewItem", &T::hasPreviewItem);
}

void ShopItemBikeBundle::DescribeType(Engine::Reflect::Module& module) {
    using T = ShopItemBikeBundle;
    // The lists of rewards and parts, the bike and the reward description are left out, so
    // reflection reaches just these three fields and what ShopItem describes.
    module.Class<T>("Corvel.Brolt.ShopItemBikeBundle")
        .Base<ShopItem>()
        .Field("division", &T::division)
        .Field("rarity", &T::rarity)
        .Field("titleTextKey", &T::titleTextKey);
}

void ShopItemCurrency::DescribeType(Engine::Reflect::Module& module) {
    module.Class<ShopItemCurrency>("Corvel.Brolt.ShopItemCurrency").Base<ShopItem>();
}

void ShopItemGameCase::DescribeType(Engine::Reflect::Module& module) {
    module.Class<ShopItemGameCase>("Corvel.Brolt.ShopItemGameCase")
        .Base<ShopItem>()
        .Field("gameCase", &ShopItemGameCase::gameCase);
}

void RemoteRewardBundleShopItemData::DescribeType(Engine::Reflect::Module& module) {
    module.Class<RemoteRewardBundleShopItemData>("Corvel.Brolt.RemoteRewardBundleShopItemData")
        .Base<ShopItem>()
        .Field("pictureUrl", &RemoteRewardBundleShopItemData::pictureUrl);
}

}  // namespace Corvel::Brolt
