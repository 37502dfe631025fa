/*
 * Passes a list item's data on to its views: while enabled it listens to the form's itemUpdated
 * and answers by sending the views a fresh argument array.
 */
#include "forms/lists/list_item_args.h"

#include <memory>
#include <vector>

#include "forms/gui_form_arg_array.h"
#include "forms/lists/gui_list_item_form.h"

namespace Corvel::Forms::Lists {

void ListItemArgs::OnEnable() {
    _listItem = Engine::Ref<GUIListItemForm>(sceneNode().GetComponent<GUIListItemForm>());
    GUIListItemForm* form = _listItem.get();
    if (form == nullptr) return;
    form->itemUpdated.Add(this, &ListItemArgs::OnItemUpdated);
    // An item set before this component was enabled raised its event unheard, so it is delivered
    // now.
    if (!form->item().IsNull()) OnItemUpdated();
}

void ListItemArgs::OnDisable() {
    if (GUIListItemForm* form = _listItem.get()) form->itemUpdated.Remove(this, &ListItemArgs::OnItemUpdated);
}

void ListItemArgs::OnItemUpdated() {
    const Engine::Ref<GUIListItemForm> form = _listItem;
    if (!form) return;
    auto args = std::make_shared<GUIFormArgArray>();
    // The views share this one array.
    args->Add(_argName, form->item());
    for (const Engine::Ref<IGUIView>& view : form->GetViews()) {
        if (auto* handler = dynamic_cast<IGUIViewParamsHandler*>(view.get())) handler->OnParams(args);
    }
}

}  // namespace Corvel::Forms::Lists
