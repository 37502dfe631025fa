/*
 * Shows a shop category and picks the active offer that ends soonest. The category is read from
 * the held item and its offers from the shop module on each call, while the soonest-ending offer
 * is stored and chosen again when the item is updated or the catalogue changes. The show and focus
 * calls hand the category on to GUIGame.
 */
#include "screens/views/economy/gui_item_view_shop_category_info.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/gui_game.h"

namespace Corvel::Brolt {

namespace {

// Looked up only inside the game: a screen opened without the module registry reads empty.
template <typename T>
T* Module() {
    // The registry is checked before GetInstance is called, so callers have to handle a null
    // module.
    return AppModules::instance() != nullptr ? AppModules::GetInstance<T>() : nullptr;
}

}  // namespace

Engine::Ref<ShopCategoryInfo> GUIItemViewShopCategoryInfo::info() const {
    Engine::Ref<ShopCategoryInfo> category;
    // The result of TryGet is not needed: if the item holds something else, the category stays
    // empty.
    item().TryGet(category);
    return category;
}

Engine::Ref<GameShop> GUIItemViewShopCategoryInfo::shop() const { return Engine::Ref<GameShop>(Module<GameShop>()); }

std::shared_ptr<const ShopItemList> GUIItemViewShopCategoryInfo::activeShopItems() const {
    GameShop* module = Module<GameShop>();
    const Engine::Ref<ShopCategoryInfo> category = info();
    // An empty list is returned instead of null, because activeItemCount and UpdateHotItem
    // dereference the result unchecked.
    if (module == nullptr || !category) return std::make_shared<const ShopItemList>();
    return module->GetActiveShopItems(category.get());
}

int32_t GUIItemViewShopCategoryInfo::activeItemCount() const { return static_cast<int32_t>(activeShopItems()->size()); }

void GUIItemViewShopCategoryInfo::UpdateHotItem() {
    // Cleared first, so the old choice does not survive when no timed item is left.
    _hotShopItem = nullptr;
    // Every item's end is compared against the same moment: the smallest end is the smallest
    // time left of one clock reading, the earlier item winning a tie.
    for (const std::shared_ptr<ShopItem>& candidate : *activeShopItems()) {
        // An endless item has no end to compare, so it must not take part.
        if (candidate == nullptr || candidate->endless) continue;
        // The strict comparison keeps the earlier item on a tie: with ends at 300, 200 and 200
        // ticks the second item is chosen.
        if (_hotShopItem == nullptr || candidate->endAt.Ticks() < _hotShopItem->endAt.Ticks()) _hotShopItem = candidate;
    }
}

void GUIItemViewShopCategoryInfo::OnShopItemsChanged() {
    // The choice is renewed before the view is marked changed, so whoever reads it in response
    // gets the new one. Without an item there is no category to search, but the view is still
    // marked.
    if (!item().IsNull()) UpdateHotItem();
    MarkAsChanged();
}

void GUIItemViewShopCategoryInfo::ShowProducts() { GUIGame::ShowShopProducts(info()); }

// The flag is the only difference from SetFocusOnProductsImmediate, which passes true.
void GUIItemViewShopCategoryInfo::SetFocusOnProducts() { GUIGame::SetFocusOnShopProductGroup(info(), false); }

void GUIItemViewShopCategoryInfo::SetFocusOnProductsImmediate() { GUIGame::SetFocusOnShopProductGroup(info(), true); }

void GUIItemViewShopCategoryInfo::OnEnable() {
    GUIDBItemView::OnEnable();
    GameShop::shopItemsChanged.Add(this, &GUIItemViewShopCategoryInfo::OnShopItemsChanged);
}

void GUIItemViewShopCategoryInfo::OnDisable() {
    // Undoes OnEnable in reverse order: the shop event is dropped before the base class is
    // disabled.
    GameShop::shopItemsChanged.Remove(this, &GUIItemViewShopCategoryInfo::OnShopItemsChanged);
    GUIDBItemView::OnDisable();
}

void GUIItemViewShopCategoryInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewShopCategoryInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewShopCategoryInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("shop", &T::shop)
        .Property("activeShopItems", &T::activeShopItems)
        .Property("hasActiveItems", &T::hasActiveItems)
        .Property("activeItemCount", &T::activeItemCount)
        .Property("hotShopItem", &T::hotShopItem)
        .Property("hasHotShopItem", &T::hasHotShopItem)
        .Method("ShowProducts", &T::ShowProducts)
        .Method("SetFocusOnProducts", &T::SetFocusOnProducts)
        .Method("SetFocusOnProductsImmediate", &T::SetFocusOnProductsImmediate);
}

}  // namespace Corvel::Brolt
