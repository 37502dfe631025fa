#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "forms/gui_form.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Lists {

class IGUIList;

class GUIList;

namespace Utils {
class GUIListFreeFormContainer;
}

// The form of one list element: a view group whose item and position the owning list sets.
class GUIListItemForm : public BaseGUIForm {
public:
    // After the owning list laid this form out.
    Engine::Event<> reposition;
    // Whenever the item is set or cleared (also to an equal item).
    Engine::Event<> itemUpdated;
    IGUIList* list = nullptr;

    const Engine::Any& item() const { return _item; }
    void set_item(Engine::Any value) { SetItem(std::move(value)); }
    void SetItem(Engine::Any value);
    void ClearItem() { SetItem(Engine::Any()); }
    // Raises itemUpdated only.
    void UpdateItem();

    int32_t index() const { return _index; }
    void set_index(int32_t value) { _index = value; }

    // Every view of the form, in view order.
    void Show();
    void Hide();
    void OnReposition();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    friend class Utils::GUIListFreeFormContainer;
    friend class GUIList;

    Engine::Any _item;
    int32_t _index = 0;
    // The form's place in the free list that holds it, or -1: kept by that container, so
    // that "is it free already" costs no search.
    int32_t freeSlot_ = -1;
    // The position the owning list last named the node after, or -1.
    int32_t namedIndex_ = -1;
};

}  // namespace Corvel::Forms::Lists
