/*
 * Answers questions about an item's place by asking the list item form on the same node. Only the
 * reference to that form is kept; index, count and list are read on each call, so they follow
 * changes in the list.
 */
#include "forms/extended/gui_view_list_item_index.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "utility/values/math_utils.h"

namespace Corvel::Extended {

Engine::Ref<Forms::Lists::GUIListItemForm> GUIViewListItemIndex::listItem() const {
    // The member is mutable so that this const getter can fill it.
    if (!_listItem.IsAssigned()) {
        _listItem =
            Engine::Ref<Forms::Lists::GUIListItemForm>(sceneNode().GetComponent<Forms::Lists::GUIListItemForm>());
    }
    return _listItem;
}

int32_t GUIViewListItemIndex::index() const {
    const Forms::Lists::GUIListItemForm* form = listItem().get();
    // Without a form the index is 0 and the count 0, so isFirst holds, and so does isLast (0 + 1
    // >= 0).
    return form != nullptr ? form->index() : 0;
}

bool GUIViewListItemIndex::isEvenIndex() const { return Utils::MathUtils::Even(index()); }

int32_t GUIViewListItemIndex::listCount() const {
    const Forms::Lists::GUIListItemForm* form = listItem().get();
    if (form == nullptr || form->list == nullptr) return 0;
    return form->list->GetCurrentElements().size();
}

Engine::Ref<Forms::Lists::GUIList> GUIViewListItemIndex::list() const {
    const Forms::Lists::GUIListItemForm* form = listItem().get();
    if (form == nullptr) return {};
    // The cast yields null for a list that is not a GUIList, although listCount still counts its
    // elements.
    return Engine::Ref<Forms::Lists::GUIList>(dynamic_cast<Forms::Lists::GUIList*>(form->list));
}

void GUIViewListItemIndex::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewListItemIndex;
    Engine::ComponentClass<T>(module, "Corvel.Extended.GUIViewListItemIndex")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("listItem", &T::listItem)
        .Property("index", &T::index)
        .Property("isEvenIndex", &T::isEvenIndex)
        .Property("isFirst", &T::isFirst)
        .Property("isLast", &T::isLast)
        .Property("listCount", &T::listCount)
        .Property("list", &T::list);
}

}  // namespace Corvel::Extended
