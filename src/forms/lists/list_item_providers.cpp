/*
 * Two providers that turn an item into a form through GUIListUtils. The simple one takes whatever
 * is not null, the dynamic one also requires the item's type to convert to a configured type. Both
 * settle on their first call whether their form reference resolves, and keep that answer for later
 * calls.
 */
#include "forms/gui_form_info.h"
#include "forms/lists/dynamic_form_gui_list_item_provider.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/gui_list_utils.h"
#include "forms/lists/simple_form_info_list_item_provider.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel::Forms {

namespace {

bool Resolves(DB::DBItemReference& reference) {
    return static_cast<bool>(DB::DBItemReferenceUtils::Get<IGUIFormInfo>(&reference));
}

Engine::Ref<Lists::GUIListItemForm> ListItemFor(DB::DBItemReference& reference, const std::string& argumentName,
                                                Pooling::SceneNodePoolManager& poolManager,
                                                std::span<const Engine::Ref<Lists::GUIListItemForm>> freeForms) {
    // The reference is looked up anew for each item; only the yes or no from Resolves is cached.
    Lists::GUIListUtils::PrototypeSettings settings{DB::DBItemReferenceUtils::Get<IGUIFormInfo>(&reference),
                                                    argumentName};
    return Lists::GUIListUtils::GetDynamicListItem(poolManager, freeForms, settings);
}

}  // namespace

bool Lists::SimpleFormInfoListItemProvider::GetListItem(Pooling::SceneNodePoolManager& poolManager,
                                                        std::span<const Engine::Ref<GUIListItemForm>> freeForms,
                                                        const Engine::Any& item,
                                                        Engine::Ref<GUIListItemForm>& listItem) {
    listItem = {};
    if (!_isInitialized.has_value()) _isInitialized = Resolves(_formReference);
    // Declining leaves the item to the next provider. A null item is declined even when the form
    // reference is good.
    if (item.IsNull() || !*_isInitialized) return false;
    listItem = ListItemFor(_formReference, _argumentName, poolManager, freeForms);
    // The item counts as taken even if no form could be made, so listItem may be empty here.
    return true;
}

// Starts out with the name of the root object type, so a provider left unconfigured does not
// narrow the items by a chosen type.
Binding::DynamicFormGUIListItemProvider::DynamicFormGUIListItemProvider()
    : _typeName(Reflection::ReflectionUtils::SerializeTypeName(Engine::Reflect::Type::Object()).value_or("")) {}

bool Binding::DynamicFormGUIListItemProvider::GetListItem(
    Pooling::SceneNodePoolManager& poolManager, std::span<const Engine::Ref<Lists::GUIListItemForm>> freeForms,
    const Engine::Any& item, Engine::Ref<Lists::GUIListItemForm>& listItem) {
    listItem = {};
    if (!_isInitialized.has_value()) {
        _availableType = Reflection::ReflectionUtils::DeserializeType(_typeName);
        // A name that resolves to nothing falls back to the root type and does not disable the
        // provider.
        if (_availableType == nullptr) _availableType = Engine::Reflect::Type::Object();
        _isInitialized = Resolves(_formReference);
    }
    if (item.IsNull() || !*_isInitialized) return false;
    const Engine::TypeIdentity* identity = item.Type();
    // Stays null when the item carries no type identity; CanConvert then decides on a null source
    // type.
    const auto* itemType =
        identity != nullptr ? static_cast<const Engine::Reflect::Type*>(identity->descriptor) : nullptr;
    if (!Reflection::ReflectionUtils::CanConvert(itemType, _availableType)) return false;
    listItem = ListItemFor(_formReference, _argumentName, poolManager, freeForms);
    return true;
}

}  // namespace Corvel::Forms
