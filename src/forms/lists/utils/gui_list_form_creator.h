#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Corvel::Pooling {
class SceneNodePoolManager;
}

namespace Corvel::Forms::Lists {
class GUIListItemForm;
class IGUIList;
class IGUIListItemProvider;
}  // namespace Corvel::Forms::Lists

namespace Corvel::Forms::Lists::Utils {

class GUIListFreeFormContainer;

// Asks the item providers of the list's node, in component order, for each new item's form.
class GUIListFormCreator {
public:
    // Replaces the provider list with the providers on the component's node.
    void CollectProvidersFromListComponent(Engine::Component& component);
    // The first provider that answers true decides; its form (if any) leaves the free forms.
    Engine::Ref<GUIListItemForm> GetFormForItem(const Engine::Any& item, Pooling::SceneNodePoolManager& poolManager,
                                                GUIListFreeFormContainer& freeFormContainer);
    // Puts the form under the list's node with a reset pose, sets its index, list and item,
    // then tells every hierarchy-change handler of the form's node and below.
    static void InitListItem(GUIListItemForm& form, const Engine::Any& item, int32_t index, IGUIList& list,
                             Engine::Component& listComponent);

private:
    // Held as handles to their components: a provider may be destroyed between updates.
    std::vector<Engine::Ref<Engine::Component>> _customListItemProviders;
};

}  // namespace Corvel::Forms::Lists::Utils
