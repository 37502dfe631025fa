#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_item_form.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Extended {

// Tells a list item form's views where the form stands in its list.
class GUIViewListItemIndex : public Forms::Binding::GUIViewDataSource {
public:
    // The list item form of this node, looked up on first use and kept.
    Engine::Ref<Forms::Lists::GUIListItemForm> listItem() const;
    int32_t index() const;
    bool isEvenIndex() const;
    bool isFirst() const { return index() == 0; }
    // Also true for a form in no list (count 0).
    bool isLast() const { return index() + 1 >= listCount(); }
    // The number of current elements of the form's list; 0 without list.
    int32_t listCount() const;
    Engine::Ref<Forms::Lists::GUIList> list() const;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    mutable Engine::Ref<Forms::Lists::GUIListItemForm> _listItem;
};

}  // namespace Corvel::Extended
