#pragma once

#include <span>
#include <string>

#include "engine/core/behaviour.h"
#include "forms/lists/i_gui_list_item_provider.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Extended {

// Picks each item's form from its run-time type: the factory type item of exactly that
// type names, under `key`, the form reference whose form shows the item (as "Item").
// Items without such a type item or reference are left to the next provider.
class FactoryItemGUIListItemProvider : public Engine::Behaviour, public Forms::Lists::IGUIListItemProvider {
public:
    // Set from scene data.
    std::string key = "Form";

    bool GetListItem(Pooling::SceneNodePoolManager& poolManager,
                     std::span<const Engine::Ref<Forms::Lists::GUIListItemForm>> freePool, const Engine::Any& item,
                     Engine::Ref<Forms::Lists::GUIListItemForm>& listItem) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Extended
