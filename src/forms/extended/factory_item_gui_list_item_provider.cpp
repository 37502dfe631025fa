/*
 * Finds the form for an item through a chain of lookups: from the value to its type descriptor, to
 * the factory type info, to the form reference stored under the key, and on to the list utilities
 * that supply the form. A missing link ends the chain with false.
 */
#include "forms/extended/factory_item_gui_list_item_provider.h"

#include "app/db/db_resources.h"
#include "app/factory/factory_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/gui_list_utils.h"
#include "forms/reference/gui_form_reference_info.h"

namespace Corvel::Extended {

bool FactoryItemGUIListItemProvider::GetListItem(Pooling::SceneNodePoolManager& poolManager,
                                                 std::span<const Engine::Ref<Forms::Lists::GUIListItemForm>> freePool,
                                                 const Engine::Any& item,
                                                 Engine::Ref<Forms::Lists::GUIListItemForm>& listItem) {
    // Cleared first, so that every false return leaves the caller an empty reference and not an
    // earlier form.
    listItem = {};
    if (item.IsNull()) return false;
    const Engine::TypeIdentity* identity = item.Type();
    // The cast is unchecked: it relies on the descriptor of an item's type being a Reflect::Type.
    const auto* type = identity != nullptr ? static_cast<const Engine::Reflect::Type*>(identity->descriptor) : nullptr;
    if (type == nullptr) return false;
    const Engine::Ref<Factory::IFactoryItemTypeInfo> typeInfo = Factory::FactoryUtils::FindTypeInfo(type);
    const Factory::IFactoryItemTypeInfo* info = typeInfo.get();
    if (info == nullptr) return false;
    const Engine::Ref<Forms::FormReference::GUIFormReferenceInfo> reference =
        DB::DBUtils::Load<Forms::FormReference::GUIFormReferenceInfo>(info, key);
    const Forms::FormReference::GUIFormReferenceInfo* live = reference.get();
    if (live == nullptr) return false;
    const Forms::Lists::GUIListUtils::PrototypeSettings settings{live->formInfo(), "Item"};
    // The pool manager and the free forms are first used here, so an item that fails a lookup
    // takes nothing from either.
    listItem = Forms::Lists::GUIListUtils::GetDynamicListItem(poolManager, freePool, settings);
    return true;
}

void FactoryItemGUIListItemProvider::DescribeType(Engine::Reflect::Module& module) {
    using T = FactoryItemGUIListItemProvider;
    Engine::ComponentClass<T>(module, "Corvel.Extended.FactoryItemGUIListItemProvider")
        .Base<Engine::Behaviour>()
        .Field("key", &T::key);
}

}  // namespace Corvel::Extended
