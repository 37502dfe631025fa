#pragma once

#include <optional>
#include <span>
#include <string>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/reflect/type.h"
#include "forms/lists/i_gui_list_item_provider.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding {

// Gives a form of one form info to the items of one type (and its subtypes); several on
// one list route items by type, the first match winning.
class DynamicFormGUIListItemProvider : public Engine::Behaviour, public Lists::IGUIListItemProvider {
public:
    DynamicFormGUIListItemProvider();

    // The stored "{full name},{module}" of the accepted type; the root object type by default.
    std::string _typeName;
    DB::DBItemReference _formReference;
    std::string _argumentName = "Item";
    std::optional<bool> _isInitialized;
    const Engine::Reflect::Type* _availableType = nullptr;

    bool GetListItem(Pooling::SceneNodePoolManager& poolManager,
                     std::span<const Engine::Ref<Lists::GUIListItemForm>> freeForms, const Engine::Any& item,
                     Engine::Ref<Lists::GUIListItemForm>& listItem) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Forms::Binding
