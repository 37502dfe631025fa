#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bike/bike_data.h"
#include "bike/bike_part_data.h"
#include "economy/prices/payment_data.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "engine/lang/date_time.h"
#include "server/server_items.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ItemRarityInfo;
class ShopItem;

// Data item of one shop category; its texts and icon are the item's own.
class ShopCategoryInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// What every shop offer answers.
class IShopItemData {
public:
    virtual ~IShopItemData() = default;
    virtual const std::string& id() const = 0;
};

// Marks the offers the new-offer marks follow (bike bundles and picture offers).
class ISpecialOffer {
public:
    virtual ~ISpecialOffer() = default;
};

// A store product's price: {"productId"}. Bought only through a platform store.
struct ShopItemIapData {
    std::string productId;
};

// The prices of one item, decoded from the item's own object.
class ShopItemPrice {
public:
    // The item that holds this price; it owns the price.
    ShopItem* shopItem = nullptr;
    // "gamePriceData"; none when absent.
    std::shared_ptr<PaymentData> gamePrice;
    // "iapData"; none when absent.
    std::optional<ShopItemIapData> iapData;

    void Decode(Json::JsonView json);
};

// One offer of the catalogue: a server item identified by "itemId", reloaded in place.
class ShopItem : public ServerItem, public IShopItemData {
public:
    bool invisible = false;
    // None when the category names no category item.
    Engine::Ref<ShopCategoryInfo> category;
    Engine::DateTime endAt = Engine::DateTime::MinValue;
    // The object had no "endAt".
    bool endless = false;
    Engine::Ref<DB::IDBItem> previewItem;
    ShopItemPrice price;

    const std::string& id() const override { return ServerItem::id(); }
    // Seconds until endAt on the server-synchronised clock; 0 once reached.
    float timeLeft() const;
    // Not invisible, and endless or with time left (the clock before endAt: what timeLeft() > 0
    // tells, without its seconds, since the expiry watch asks once a frame).
    bool isActive() const;
    bool hasPreviewItem() const { return static_cast<bool>(previewItem); }

    // "itemId"; no caller asks it.
    std::string CustomLoadId(Json::JsonView row) override;
    void Reload(Json::JsonView json) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A bundle of bike parts and rewards; its parts are previews, not parts anyone owns.
class ShopItemBikeBundle : public ShopItem, public ISpecialOffer {
public:
    std::vector<std::shared_ptr<CustomRewardData>> rewards;
    Engine::Ref<GameDivisionInfo> division;
    Engine::Ref<ItemRarityInfo> rarity;
    std::string titleTextKey;
    std::vector<std::shared_ptr<BikePartData>> bikeParts;
    // The parts put together in order: a later part of a slot replaces an earlier one.
    std::shared_ptr<BikeData> bikeData;
    // The parts, one bike-part rarity reward each, then the rewards.
    std::shared_ptr<const RewardDescription> rewardDescription;

    void Reload(Json::JsonView json) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A currency pack; the first reward is the pack's main one.
class ShopItemCurrency : public ShopItem {
public:
    std::vector<std::shared_ptr<CustomRewardData>> rewards;

    void Reload(Json::JsonView json) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

class ShopItemGameCase : public ShopItem {
public:
    Engine::Ref<GameCaseInfo> gameCase;

    void Reload(Json::JsonView json) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// An offer shown as a picture; what it grants is the server's own.
class RemoteRewardBundleShopItemData : public ShopItem, public ISpecialOffer {
public:
    std::string pictureUrl;

    void Reload(Json::JsonView json) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

class ShopItemParser {
public:
    ShopItemParser() = delete;

    // "itemId", default empty.
    static std::string GetShopItemId(Json::JsonView json);
    // An empty object of the kind "itemType" names (ignoring case); none, with the warning
    // "Unknown shop item type: \"{0}\"", for a missing or unknown kind.
    static std::shared_ptr<ShopItem> CreateShopItemInstance(Json::JsonView json);
    // A new item initialised from the object; none for an unknown kind.
    static std::shared_ptr<ShopItem> ParseShopItem(Json::JsonView json);
};

}  // namespace Corvel::Brolt
