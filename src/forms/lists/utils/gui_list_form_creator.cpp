/*
 * Turns list items into forms by asking a stored set of providers.
 * CollectProvidersFromListComponent fills that set and has to run before GetFormForItem, which
 * otherwise finds no provider and returns an empty handle. InitListItem uses no stored state and
 * is the separate step that binds a form to its item, index and list.
 */
#include "forms/lists/utils/gui_list_form_creator.h"

#include "core/pooling/scene_node_pool_manager.h"
#include "engine/core/scene_node.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/i_gui_list_item_provider.h"
#include "forms/lists/utils/gui_list_free_form_container.h"
#include "utility/scene/hierarchy_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Forms::Lists::Utils {

void GUIListFormCreator::CollectProvidersFromListComponent(Engine::Component& component) {
    _customListItemProviders.clear();
    std::vector<IGUIListItemProvider*> found;
    component.sceneNode().GetComponents<IGUIListItemProvider>(found);
    for (IGUIListItemProvider* provider : found) {
        // The cast crosses from the interface to the component, since the handle follows a
        // component's life; GetFormForItem casts back the other way.
        _customListItemProviders.emplace_back(dynamic_cast<Engine::Component*>(provider));
    }
}

Engine::Ref<GUIListItemForm> GUIListFormCreator::GetFormForItem(const Engine::Any& item,
                                                                Pooling::SceneNodePoolManager& poolManager,
                                                                GUIListFreeFormContainer& freeFormContainer) {
    // By index: a provider may be destroyed by what it calls, never the list itself.
    for (size_t i = 0; i < _customListItemProviders.size(); ++i) {
        auto* provider = dynamic_cast<IGUIListItemProvider*>(_customListItemProviders[i].get());
        if (provider == nullptr) continue;
        // Declared inside the loop, so a form set by a provider that then answers false is not
        // carried over to the next one.
        Engine::Ref<GUIListItemForm> form;
        if (!provider->GetListItem(poolManager, freeFormContainer.GetCurrentFreeForms(), item, form)) continue;
        // A form left among the free ones could be offered again for another item and would be
        // recycled with the rest while in use. For a form that was not free the call changes
        // nothing.
        if (GUIListItemForm* live = form.get()) freeFormContainer.RemoveFreeForm(*live);
        return form;
    }
    return {};
}

void GUIListFormCreator::InitListItem(GUIListItemForm& form, const Engine::Any& item, int32_t index, IGUIList& list,
                                      Engine::Component& listComponent) {
    const Engine::Ref<GUIListItemForm> self(&form);
    Corvel::Utils::TransformUtils::ResetPRS(form.transform(), &listComponent.transform());
    // Index and list are set before the item, so both are in place for whatever set_item triggers.
    // That call may also destroy the form, hence the handle test before its node is used.
    form.set_index(index);
    form.list = &list;
    form.set_item(item);
    if (self) Corvel::Utils::HierarchyUtils::SendHierarchyChange(form.sceneNode());
}

}  // namespace Corvel::Forms::Lists::Utils
