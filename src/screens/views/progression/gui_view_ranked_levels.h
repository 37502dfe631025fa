#pragma once

#include <vector>

#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The source of the main menu's level list: the ranked levels in the module's order, one row
// each; none without the module registry or the module.
class GUIViewRankedLevels : public Forms::Binding::GUIViewDataSource {
public:
    std::vector<Engine::Ref<DB::IDBItem>> levels() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
