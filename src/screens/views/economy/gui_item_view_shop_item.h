#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/extra/small_behaviours.h"
#include "economy/prices/payment_data.h"
#include "economy/shop/shop_item.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameDivisionInfo;
class ItemRarityInfo;

// One shop offer (the item is the catalogue's own shared item). While enabled, a purchase
// of this view's own item raises `purchased`.
class GUIItemViewShopItem : public GUIItemView {
public:
    Engine::Event<> purchased;

    // None for an empty item or one of another type.
    std::shared_ptr<ShopItem> shopItem() const;
    Engine::Ref<DB::IDBItem> previewItem() const;
    Engine::Ref<ShopCategoryInfo> category() const;
    // The item's prices, sharing the item's ownership so a price row keeps its item alive.
    std::shared_ptr<ShopItemPrice> price() const;
    // Read from the synchronised clock on every read.
    float timeLeft() const;
    bool isActiveItem() const;
    // False without the new-offer module.
    bool isNew() const;

    // Sends the shop purchase; kinds bought only from their price rows do nothing.
    virtual void Buy();
    void MarkAsViewed();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

    template <typename T>
    std::shared_ptr<T> ShopItemAs() const {
        return std::dynamic_pointer_cast<T>(shopItem());
    }

private:
    void OnShopItemPurchased(const std::shared_ptr<ShopItem>& item);
};

class GUIItemViewShopItemBikeBundle : public GUIItemViewShopItem {
public:
    std::shared_ptr<ShopItemBikeBundle> bundle() const { return ShopItemAs<ShopItemBikeBundle>(); }
    std::shared_ptr<BikeData> bundleBike() const;
    std::vector<std::shared_ptr<BikePartData>> bundleBikeParts() const;
    std::shared_ptr<const RewardDescription> rewardDescription() const;
    Engine::Ref<ItemRarityInfo> rarityInfo() const;
    // None without a rarity.
    Engine::Ref<Corvel::ItemColorInfo> rarityColorInfo() const;
    Engine::Ref<GameDivisionInfo> divisionInfo() const;
    std::string titleTextKey() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

class GUIItemViewShopItemCurrency : public GUIItemViewShopItem {
public:
    std::shared_ptr<ShopItemCurrency> pack() const { return ShopItemAs<ShopItemCurrency>(); }
    std::vector<std::shared_ptr<CustomRewardData>> rewards() const;
    // None without rewards.
    std::shared_ptr<CustomRewardData> mainReward() const;
    // Bought from its price rows.
    void Buy() override {}

    static void DescribeType(Engine::Reflect::Module& module);
};

class GUIItemViewShopItemGameCase : public GUIItemViewShopItem {
public:
    std::shared_ptr<ShopItemGameCase> caseItem() const { return ShopItemAs<ShopItemGameCase>(); }
    Engine::Ref<GameCaseInfo> gameCase() const;
    // Bought from its price rows.
    void Buy() override {}

    static void DescribeType(Engine::Reflect::Module& module);
};

// One price of an offer: the item is the shared price the offer view hands out.
class GUIItemViewShopItemPrice : public GUIItemView {
public:
    std::shared_ptr<ShopItemPrice> price() const;
    std::shared_ptr<ShopItem> shopItem() const;
    // A store product, whatever game price it also names.
    bool isIAP() const;
    // None for a store product or a price without a game price.
    std::optional<PaymentData> gamePrice() const;
    void Buy();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt

namespace Corvel::Brolt::Shop {

class GUIItemViewShopItemRemoteRewardBundle : public GUIItemViewShopItem {
public:
    std::shared_ptr<RemoteRewardBundleShopItemData> offer() const {
        return ShopItemAs<RemoteRewardBundleShopItemData>();
    }
    std::string pictureUrl() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Shop
