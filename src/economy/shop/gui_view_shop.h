#pragma once

#include <memory>

#include "economy/shop/game_shop.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The shop screen's data source: the shop module's active items and categories, marked
// changed at every catalogue change while the view is enabled.
class GUIViewShop : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<GameShop> shop() const;
    // Empty without a shop module.
    std::shared_ptr<const ShopItemList> activeShopItems() const;
    std::shared_ptr<const ShopCategoryList> activeShopCategories() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnShopItemsChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt
