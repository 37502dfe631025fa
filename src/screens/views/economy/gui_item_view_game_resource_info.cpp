/*
 * Narrows the counter view to currencies and opens the shop for the shown one, while count, title
 * and redraw come from the base view.
 */
#include "screens/views/economy/gui_item_view_game_resource_info.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/gui_game.h"

namespace Corvel::Brolt {

Engine::Ref<GameCurrencyInfo> GUIItemViewGameResourceInfo::currencyInfo() const {
    const Engine::Ref<GameCounterInfo> info = counterInfo();
    // The cast gives null both for a null counter and for one of another type, so either ends as
    // an empty handle.
    return Engine::Ref<GameCurrencyInfo>(dynamic_cast<GameCurrencyInfo*>(info.get()));
}

void GUIItemViewGameResourceInfo::ShowPurchases() { GUIGame::ShowPurchases(currencyInfo()); }

void GUIItemViewGameResourceInfo::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIItemViewGameResourceInfo;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIItemViewGameResourceInfo")
        .Base<GUIItemViewGameCounterInfo>()
        .Property("currencyInfo", &View::currencyInfo)
        .Method("ShowPurchases", &View::ShowPurchases);
}

}  // namespace Corvel::Brolt
