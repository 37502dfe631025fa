#pragma once

#include <span>

#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Corvel::Pooling {
class SceneNodePoolManager;
}

namespace Corvel::Forms::Lists {

class GUIListItemForm;

// Supplies list item forms for the items it takes. True: the item is handled here and
// `listItem` is its form (possibly none); false: the next provider is asked.
class IGUIListItemProvider {
public:
    virtual ~IGUIListItemProvider() = default;
    virtual bool GetListItem(Pooling::SceneNodePoolManager& poolManager,
                             std::span<const Engine::Ref<GUIListItemForm>> freeForms, const Engine::Any& item,
                             Engine::Ref<GUIListItemForm>& listItem) = 0;
};

}  // namespace Corvel::Forms::Lists
