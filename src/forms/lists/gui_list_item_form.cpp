#include "forms/lists/gui_list_item_form.h"

#include <utility>
#include <vector>

namespace Corvel::Forms::Lists {

void GUIListItemForm::SetItem(Engine::Any value) {
    _item = std::move(value);
    UpdateItem();
}

void GUIListItemForm::UpdateItem() { itemUpdated.Invoke(); }

void GUIListItemForm::Show() {
    // A copy: a view's show may change the form's views.
    for (const Engine::Ref<IGUIView>& view : GetViews()) {
        if (IGUIView* live = view.get()) live->Show();
    }
}

void GUIListItemForm::Hide() {
    for (const Engine::Ref<IGUIView>& view : GetViews()) {
        if (IGUIView* live = view.get()) live->Hide();
    }
}

void GUIListItemForm::OnReposition() { reposition.Invoke(); }

}  // namespace Corvel::Forms::Lists
