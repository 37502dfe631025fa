/*
 * Presents shop offers and their prices, and starts purchases from either. The base view reads the
 * held offer on each call; the views for bundles, currency packs, cases and remote offers narrow
 * that same offer to their own type and read its extra fields. A price view finds its way back to
 * the offer that contains the price, so both kinds of view end in the same shop call. Purchases
 * are reported back through a static shop event, which offer views filter for their own item.
 */
#include "screens/views/economy/gui_item_view_shop_item.h"

#include "app/app_modules.h"
#include "bike/bike_items.h"
#include "economy/shop/game_shop.h"
#include "economy/shop/shop_new_items.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// Looked up only inside the game: a screen opened without the module registry reads empty.
template <typename T>
T* Module() {
    // Null outside the game, so Buy, MarkAsViewed and isNew test the module before using it.
    return AppModules::instance() != nullptr ? AppModules::GetInstance<T>() : nullptr;
}

}  // namespace

std::shared_ptr<ShopItem> GUIItemViewShopItem::shopItem() const {
    std::shared_ptr<ShopItem> held;
    // A held value of another type leaves the pointer null, which the other getters treat as no
    // offer.
    item().TryGet(held);
    return held;
}

Engine::Ref<DB::IDBItem> GUIItemViewShopItem::previewItem() const {
    const std::shared_ptr<ShopItem> held = shopItem();
    return held != nullptr ? held->previewItem : Engine::Ref<DB::IDBItem>();
}

Engine::Ref<ShopCategoryInfo> GUIItemViewShopItem::category() const {
    const std::shared_ptr<ShopItem> held = shopItem();
    return held != nullptr ? held->category : Engine::Ref<ShopCategoryInfo>();
}

std::shared_ptr<ShopItemPrice> GUIItemViewShopItem::price() const {
    const std::shared_ptr<ShopItem> held = shopItem();
    if (held == nullptr) return nullptr;
    // The aliasing constructor makes a pointer to the price member that shares the item's
    // reference count. The price is not a separate allocation and must not get an owner of its
    // own.
    return std::shared_ptr<ShopItemPrice>(held, &held->price);
}

// Also 0 without an offer, so a zero alone does not prove that an offer has run out.
float GUIItemViewShopItem::timeLeft() const {
    const std::shared_ptr<ShopItem> held = shopItem();
    return held != nullptr ? held->timeLeft() : 0.0f;
}

bool GUIItemViewShopItem::isActiveItem() const {
    const std::shared_ptr<ShopItem> held = shopItem();
    return held != nullptr && held->isActive();
}

bool GUIItemViewShopItem::isNew() const {
    const std::shared_ptr<ShopItem> held = shopItem();
    const ShopNewItems* marks = Module<ShopNewItems>();
    // The two null checks must stay ahead of IsNew, because the offer is dereferenced to pass it.
    return held != nullptr && marks != nullptr && marks->IsNew(*held);
}

// Only asks the shop to buy. The purchased event is raised later from OnShopItemPurchased, not
// here.
void GUIItemViewShopItem::Buy() {
    GameShop* shop = Module<GameShop>();
    const std::shared_ptr<ShopItem> held = shopItem();
    if (shop != nullptr && held != nullptr) shop->BuyShopItem(held);
}

void GUIItemViewShopItem::MarkAsViewed() {
    ShopNewItems* marks = Module<ShopNewItems>();
    const std::shared_ptr<ShopItem> held = shopItem();
    if (marks != nullptr && held != nullptr) marks->MarkAsViewed(held);
}

void GUIItemViewShopItem::OnShopItemPurchased(const std::shared_ptr<ShopItem>& bought) {
    // Pointers are compared by address, so the same item matches even when the pointer to it was
    // built from one of its prices. An equal offer in another object does not. The null check
    // keeps a view without an offer from matching a null argument.
    if (bought != nullptr && bought == shopItem()) purchased.Invoke();
}

void GUIItemViewShopItem::OnEnable() {
    GUIItemView::OnEnable();
    GameShop::shopItemPurchased.Add(this, &GUIItemViewShopItem::OnShopItemPurchased);
}

void GUIItemViewShopItem::OnDisable() {
    // The arguments must be the same pair that OnEnable added, or the view would stay subscribed
    // to the static event.
    GameShop::shopItemPurchased.Remove(this, &GUIItemViewShopItem::OnShopItemPurchased);
    GUIItemView::OnDisable();
}

void GUIItemViewShopItem::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewShopItem;
    // Buy is bound through a pointer to a virtual method, so a call on a currency or case view
    // runs their empty override.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewShopItem")
        .template Base<GUIItemView>()
        .Property("shopItem", &T::shopItem)
        .Property("previewItem", &T::previewItem)
        .Property("category", &T::category)
        .Property("price", &T::price)
        .Property("timeLeft", &T::timeLeft)
        .Property("isActiveItem", &T::isActiveItem)
        .Property("isNew", &T::isNew)
        .Method("Buy", &T::Buy)
        .Method("MarkAsViewed", &T::MarkAsViewed)
        .Event("purchased", &T::purchased);
}

// The bundle is null both for an empty view and for an offer of another kind, so either case gives
// no bike. The other bundle getters rest on the same check.
std::shared_ptr<BikeData> GUIItemViewShopItemBikeBundle::bundleBike() const {
    const auto held = bundle();
    return held != nullptr ? held->bikeData : nullptr;
}

std::vector<std::shared_ptr<BikePartData>> GUIItemViewShopItemBikeBundle::bundleBikeParts() const {
    const auto held = bundle();
    return held != nullptr ? held->bikeParts : std::vector<std::shared_ptr<BikePartData>>();
}

// May be null, unlike GUIItemViewRewardDescription::description, which falls back to the empty
// description. Callers have to check it.
std::shared_ptr<const RewardDescription> GUIItemViewShopItemBikeBundle::rewardDescription() const {
    const auto held = bundle();
    return held != nullptr ? held->rewardDescription : nullptr;
}

Engine::Ref<ItemRarityInfo> GUIItemViewShopItemBikeBundle::rarityInfo() const {
    const auto held = bundle();
    return held != nullptr ? held->rarity : Engine::Ref<ItemRarityInfo>();
}

Engine::Ref<Corvel::ItemColorInfo> GUIItemViewShopItemBikeBundle::rarityColorInfo() const {
    const Engine::Ref<ItemRarityInfo> rarity = rarityInfo();
    // Two steps can fail here, a missing bundle and a bundle without a rarity. Both arrive as an
    // empty rarity, so one test covers them.
    return rarity ? rarity->itemColorInfo : Engine::Ref<Corvel::ItemColorInfo>();
}

Engine::Ref<GameDivisionInfo> GUIItemViewShopItemBikeBundle::divisionInfo() const {
    const auto held = bundle();
    return held != nullptr ? held->division : Engine::Ref<GameDivisionInfo>();
}

std::string GUIItemViewShopItemBikeBundle::titleTextKey() const {
    const auto held = bundle();
    return held != nullptr ? held->titleTextKey : std::string();
}

void GUIItemViewShopItemBikeBundle::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewShopItemBikeBundle;
    // The name shopItem is registered again on this class, bound to the getter that returns the
    // bundle type. The currency, case and remote offer views below do the same with their own
    // types.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewShopItemBikeBundle")
        .template Base<GUIItemViewShopItem>()
        .Property("shopItem", &T::bundle)
        .Property("bundleBike", &T::bundleBike)
        .Property("bundleBikeParts", &T::bundleBikeParts)
        .Property("rewardDescription", &T::rewardDescription)
        .Property("rarityInfo", &T::rarityInfo)
        .Property("rarityColorInfo", &T::rarityColorInfo)
        .Property("divisionInfo", &T::divisionInfo)
        .Property("titleTextKey", &T::titleTextKey);
}

// Returns a copy of the pack's list, but the rewards in it are shared with the pack.
std::vector<std::shared_ptr<CustomRewardData>> GUIItemViewShopItemCurrency::rewards() const {
    const auto held = pack();
    return held != nullptr ? held->rewards : std::vector<std::shared_ptr<CustomRewardData>>();
}

std::shared_ptr<CustomRewardData> GUIItemViewShopItemCurrency::mainReward() const {
    const auto held = pack();
    // The empty check guards front(). The first reward in the pack's order is the main one.
    return held != nullptr && !held->rewards.empty() ? held->rewards.front() : nullptr;
}

void GUIItemViewShopItemCurrency::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewShopItemCurrency;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewShopItemCurrency")
        .template Base<GUIItemViewShopItem>()
        .Property("shopItem", &T::pack)
        .Property("rewards", &T::rewards)
        .Property("mainReward", &T::mainReward);
}

Engine::Ref<GameCaseInfo> GUIItemViewShopItemGameCase::gameCase() const {
    const auto held = caseItem();
    // Empty for an offer that is not a case, and also for a case offer whose own reference is
    // unset.
    return held != nullptr ? held->gameCase : Engine::Ref<GameCaseInfo>();
}

void GUIItemViewShopItemGameCase::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewShopItemGameCase;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewShopItemGameCase")
        .template Base<GUIItemViewShopItem>()
        .Property("shopItem", &T::caseItem)
        .Property("gameCase", &T::gameCase);
}

std::shared_ptr<ShopItemPrice> GUIItemViewShopItemPrice::price() const {
    std::shared_ptr<ShopItemPrice> held;
    item().TryGet(held);
    return held;
}

std::shared_ptr<ShopItem> GUIItemViewShopItemPrice::shopItem() const {
    const std::shared_ptr<ShopItemPrice> held = price();
    // The back pointer is checked as well, because aliasing a null one would give a pointer that
    // reads as null yet still holds a share of the price's owner.
    if (held == nullptr || held->shopItem == nullptr) return nullptr;
    // A price lives inside its item, so the price's owner keeps the item alive too.
    return std::shared_ptr<ShopItem>(held, held->shopItem);
}

bool GUIItemViewShopItemPrice::isIAP() const {
    const std::shared_ptr<ShopItemPrice> held = price();
    // The presence of store data alone decides, and gamePrice makes the same test, so a price is
    // not treated as both kinds.
    return held != nullptr && held->iapData.has_value();
}

std::optional<PaymentData> GUIItemViewShopItemPrice::gamePrice() const {
    const std::shared_ptr<ShopItemPrice> held = price();
    // Store data wins: a price with both iapData and a gamePrice gives none here. The pointer is
    // tested last, just before it is dereferenced.
    if (held == nullptr || held->iapData.has_value() || held->gamePrice == nullptr) return std::nullopt;
    return *held->gamePrice;
}

// Goes straight to the shop and not through an offer view, so the empty Buy overrides of the
// currency and case views do not block a purchase made from a price row.
void GUIItemViewShopItemPrice::Buy() {
    GameShop* shop = Module<GameShop>();
    const std::shared_ptr<ShopItem> held = shopItem();
    if (shop != nullptr && held != nullptr) shop->BuyShopItem(held);
}

void GUIItemViewShopItemPrice::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewShopItemPrice;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewShopItemPrice")
        .template Base<GUIItemView>()
        .Property("price", &T::price)
        .Property("shopItem", &T::shopItem)
        .Property("isIAP", &T::isIAP)
        .Property("gamePrice", &T::gamePrice)
        .Method("Buy", &T::Buy);
}

}  // namespace Corvel::Brolt

namespace Corvel::Brolt::Shop {

// An empty string is returned when the view holds no remote offer, so callers need no null check.
std::string GUIItemViewShopItemRemoteRewardBundle::pictureUrl() const {
    const auto held = offer();
    return held != nullptr ? held->pictureUrl : std::string();
}

void GUIItemViewShopItemRemoteRewardBundle::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewShopItemRemoteRewardBundle;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Shop.GUIItemViewShopItemRemoteRewardBundle")
        .template Base<GUIItemViewShopItem>()
        .Property("shopItem", &T::offer)
        .Property("pictureUrl", &T::pictureUrl);
}

}  // namespace Corvel::Brolt::Shop
