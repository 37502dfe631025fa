/*
 * Builds the rows of a level list afresh at each read from the ranked levels module, keeping the
 * module's order and handing the levels out as plain data items.
 */
#include "screens/views/progression/gui_view_ranked_levels.h"

#include "app/app_modules.h"
#include "economy/global_ranked_levels.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

std::vector<Engine::Ref<DB::IDBItem>> GUIViewRankedLevels::levels() const {
    std::vector<Engine::Ref<DB::IDBItem>> levels;
    // A menu shown without the application's modules (its screens alone) lists nothing.
    if (AppModules::instance() == nullptr) return levels;
    if (const GlobalRankedLevels* ranked = AppModules::GetInstance<GlobalRankedLevels>()) {
        // Empty references are left out, so the list can be shorter than the module's: three
        // entries with an empty second one give two rows, in the order first, third.
        for (const Engine::Ref<GlobalRankedLevelInfo>& level : ranked->items())
            if (level) levels.emplace_back(level.get());
    }
    return levels;
}

void GUIViewRankedLevels::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRankedLevels;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRankedLevels")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("levels", &T::levels);
}

}  // namespace Corvel::Brolt
