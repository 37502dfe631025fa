#pragma once

#include <optional>
#include <span>
#include <string>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "forms/lists/i_gui_list_item_provider.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Lists {

// Gives every present item a form of one form info.
class SimpleFormInfoListItemProvider : public Engine::Behaviour, public IGUIListItemProvider {
public:
    DB::DBItemReference _formReference;
    std::string _argumentName = "Item";
    // Whether the form reference resolved, worked out at the first request and kept.
    std::optional<bool> _isInitialized;

    bool GetListItem(Pooling::SceneNodePoolManager& poolManager,
                     std::span<const Engine::Ref<GUIListItemForm>> freeForms, const Engine::Any& item,
                     Engine::Ref<GUIListItemForm>& listItem) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Forms::Lists
