/*
 * Lets bound views read the shop's active items and categories without holding any shop state.
 * Getters look the module up at each call, and while the view is enabled a shopItemsChanged event
 * marks the source as changed.
 */
#include "economy/shop/gui_view_shop.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Engine::Ref<GameShop> GUIViewShop::shop() const { return Engine::Ref<GameShop>(AppModules::GetInstance<GameShop>()); }

std::shared_ptr<const ShopItemList> GUIViewShop::activeShopItems() const {
    GameShop* module = AppModules::GetInstance<GameShop>();
    // Without a module a fresh empty list stands in, so readers need no null test.
    return module != nullptr ? module->activeShopItems() : std::make_shared<const ShopItemList>();
}

std::shared_ptr<const ShopCategoryList> GUIViewShop::activeShopCategories() const {
    GameShop* module = AppModules::GetInstance<GameShop>();
    return module != nullptr ? module->activeCategories() : std::make_shared<const ShopCategoryList>();
}

void GUIViewShop::OnEnable() {
    Forms::Binding::GUIViewDataSource::OnEnable();
    // The event is static, so subscribing works even when no shop module exists yet. OnDisable
    // must remove the same handler, in reverse order to the base call.
    GameShop::shopItemsChanged.Add(this, &GUIViewShop::OnShopItemsChanged);
}

void GUIViewShop::OnDisable() {
    GameShop::shopItemsChanged.Remove(this, &GUIViewShop::OnShopItemsChanged);
    Forms::Binding::GUIViewDataSource::OnDisable();
}

void GUIViewShop::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIViewShop>(module, "Corvel.Brolt.GUIViewShop")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("shop", &GUIViewShop::shop)
        .Property("activeShopItems", &GUIViewShop::activeShopItems)
        .Property("activeShopCategories", &GUIViewShop::activeShopCategories);
}

}  // namespace Corvel::Brolt
