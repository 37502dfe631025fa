#pragma once

#include <cstdint>
#include <memory>

#include "economy/shop/game_shop.h"
#include "economy/shop/shop_item.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One shop category with its active items and its soonest-ending one; the facade scrolls the
// shop-products popup to the view holding a given category. While enabled, every catalogue
// change marks the view changed.
class GUIItemViewShopCategoryInfo : public GUIDBItemView {
public:
    Engine::Ref<ShopCategoryInfo> info() const;
    Engine::Ref<GameShop> shop() const;
    // Empty without a category or a shop module.
    std::shared_ptr<const ShopItemList> activeShopItems() const;
    bool hasActiveItems() const { return activeItemCount() > 0; }
    int32_t activeItemCount() const;
    // The timed active item ending first (the first on a tie), chosen at the view's last
    // refresh or catalogue change from one clock reading; none when all are endless.
    std::shared_ptr<ShopItem> hotShopItem() const { return _hotShopItem; }
    bool hasHotShopItem() const { return _hotShopItem != nullptr; }

    void ShowProducts();
    void SetFocusOnProducts();
    void SetFocusOnProductsImmediate();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdateItem() override { UpdateHotItem(); }
    void OnClear() override { _hotShopItem = nullptr; }

private:
    void OnShopItemsChanged();
    void UpdateHotItem();

    std::shared_ptr<ShopItem> _hotShopItem;
};

}  // namespace Corvel::Brolt
