/*
 * Lists the OtherGameInfo items of the database and opens the link of the one pressed. AllGames()
 * filters and sorts them inside a query of the static `queries_`, so the views share one result
 * until Reset() clears it. The row view casts its item back to OtherGameInfo and hands the link to
 * the application.
 */
#include "screens/views/menu/gui_view_other_games.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

void OtherGameInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = OtherGameInfo;
    Engine::AssetClass<T>(module, "Corvel.Brolt.OtherGameInfo")
        .Base<DB::DBItem>()
        .Field("link", &T::link)
        .Field("index", &T::index);
}

std::vector<Engine::Ref<OtherGameInfo>> GUIViewOtherGames::AllGames() {
    // The lambda captures nothing, so the result depends on the registry and not on the view that
    // asks first. An item registered after that first call is missing until Reset().
    return queries_.Query([] {
        std::vector<Engine::Ref<OtherGameInfo>> list;
        for (const Engine::Ref<OtherGameInfo>& game : DB::DBList::GetItems<OtherGameInfo>()) {
            // Empty entries are dropped here because the comparison below dereferences both sides.
            if (game) list.push_back(game);
        }
        // A stable sort leaves equal indices in registry order: items A, B, C with indices 2, 1, 2
        // come out as B, A, C.
        std::stable_sort(list.begin(), list.end(),
                         [](const Engine::Ref<OtherGameInfo>& a, const Engine::Ref<OtherGameInfo>& b) {
                             return a->index < b->index;
                         });
        return list;
    });
}

void GUIViewOtherGames::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewOtherGames;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewOtherGames")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("games", &T::games)
        .Property("hasGames", &T::hasGames);
}

Engine::Ref<OtherGameInfo> GUIItemViewOtherGameInfo::info() const {
    Engine::Ref<DB::IDBItem> held;
    if (!item().TryGet(held) || !held) return {};
    return Engine::Ref<OtherGameInfo>(dynamic_cast<OtherGameInfo*>(held.get()));
}

void GUIItemViewOtherGameInfo::OpenLink() {
    // With an empty view or a foreign item the button does nothing.
    const Engine::Ref<OtherGameInfo> game = info();
    // The opener itself refuses what is no web or mail address.
    if (game) Engine::Application::OpenURL(game->link);
}

void GUIItemViewOtherGameInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewOtherGameInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewOtherGameInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Method("OpenLink", &T::OpenLink);
}

}  // namespace Corvel::Brolt
