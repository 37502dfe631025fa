#include "forms/lists/gui_list_item_form.h"

#include <utility>
#include <vector>

namespace Corvel::Forms::Lists {

void GUIListItemForm::SetItem(Engine::Any value) {
    _item = std::move(value);
    UpdateItem();
}

void GUIListItemForm::UpdateItem() { itemUpdated.Invoke(); }

// By index with a fresh read after each call rather than over a copy: a list shows and
// hides its rows often, and a view's call may still change the form's views (or destroy
// the form) without leaving a dangling reference behind.
void GUIListItemForm::Show() {
    const Engine::Ref<GUIListItemForm> self(this);
    InitGroup(false);
    for (size_t i = 0; self && i < views.size(); ++i) {
        const Engine::Ref<IGUIView> view = views[i];
        if (IGUIView* live = view.get()) live->Show();
    }
}

void GUIListItemForm::Hide() {
    const Engine::Ref<GUIListItemForm> self(this);
    InitGroup(false);
    for (size_t i = 0; self && i < views.size(); ++i) {
        const Engine::Ref<IGUIView> view = views[i];
        if (IGUIView* live = view.get()) live->Hide();
    }
}

void GUIListItemForm::OnReposition() { reposition.Invoke(); }

}  // namespace Corvel::Forms::Lists
