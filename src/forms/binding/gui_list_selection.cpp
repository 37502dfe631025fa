/*
 * Keeps one selection across the item forms of several lists and offers it as a data source. While
 * enabled it listens to its lists, and a change in one of them rebuilds _allItems, the entries,
 * from the forms the lists hold now. _selectedItems is separate: Select and Unselect edit it, and
 * a rebuild leaves it alone. Both edit it first, then mark the affected components as changed,
 * then raise selectionChanged and call OnDataChanged. Since a notification may destroy this
 * object, they test a reference to it before going on.
 */
#include "forms/binding/gui_list_selection.h"

#include <algorithm>
#include <string>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"

namespace Corvel::Forms::Binding {

void GUIListSelection::OnEnable() {
    for (const auto& list : _lists) {
        if (Lists::GUIList* live = list.get()) live->listChanged.Add(this, &GUIListSelection::OnListChanged);
    }
}

// Mirrors OnEnable; a list that is gone gives null and is skipped. _allItems is not cleared here,
// so the entries stay as the last rebuild left them.
void GUIListSelection::OnDisable() {
    for (const auto& list : _lists) {
        if (Lists::GUIList* live = list.get()) live->listChanged.Remove(this, &GUIListSelection::OnListChanged);
    }
}

// Starts from an empty list, so components of forms that have left the lists drop out. A form
// without a SelectionItemComponent is skipped with a warning: of three forms where the second has
// none, two entries result, so an entry's index can differ from its form's index.
void GUIListSelection::OnListChanged() {
    _allItems.clear();
    const Engine::Ref<Lists::ISelectionGroup> self(this);
    for (const auto& list : _lists) {
        const Lists::GUIList* live = list.get();
        if (live == nullptr) continue;
        const Lists::GUIList::ListItems forms = live->currentListItems();
        for (int32_t i = 0; i < forms.size(); ++i) {
            Lists::GUIListItemForm* form = forms[i].get();
            if (form == nullptr) continue;
            auto* component = form->sceneNode().GetComponent<SelectionItemComponent>();
            if (component == nullptr) {
                Engine::Log::Warning("No selection for list item " + form->name(), Engine::Ref<Engine::Object>(form));
                continue;
            }
            // Group and item are set on every entry before listChanged is raised below, so
            // handlers find the entries complete.
            component->set_selectionGroup(self);
            component->set_item(form->item());
            _allItems.emplace_back(component);
        }
    }
    listChanged_.Invoke();
}

bool GUIListSelection::Holds(const SelectionItemComponent* component) const {
    return std::any_of(_selectedItems.begin(), _selectedItems.end(),
                       [component](const auto& entry) { return entry.get() == component; });
}

bool GUIListSelection::IsSelected(Lists::ISelectionItem* selectionItem) const {
    if (selectionItem == nullptr) return false;
    return Holds(dynamic_cast<const SelectionItemComponent*>(selectionItem));
}

Engine::Ref<SelectionItemComponent> GUIListSelection::Own(Lists::ISelectionItem* item) const {
    return Engine::Ref<SelectionItemComponent>(dynamic_cast<SelectionItemComponent*>(item));
}

void GUIListSelection::Select(Lists::ISelectionItem* selectionItem) {
    // Selecting a selected item again ends here unless _canReselect is set. Null passes on: under
    // single selection it clears the selection, and selectionChanged is raised for it too.
    if (selectionItem != nullptr && IsSelected(selectionItem) && !_canReselect) return;
    const Engine::Ref<SelectionItemComponent> own = Own(selectionItem);
    std::vector<Engine::Ref<SelectionItemComponent>> previous;
    // With A selected, Select(B) under single selection moves A to previous and leaves only B in
    // _selectedItems; B is marked first, then A, then selectionChanged is raised once. Under
    // multiselection previous stays empty and the result is A, B.
    if (!_multiselection) previous.swap(_selectedItems);
    const Engine::Ref<GUIListSelection> self(this);
    if (SelectionItemComponent* live = own.get()) {
        if (!Holds(live)) _selectedItems.push_back(own);
        live->MarkAsChanged();
        if (!self) return;
    }
    for (const auto& entry : previous) {
        if (SelectionItemComponent* live = entry.get()) live->MarkAsChanged();
        if (!self) return;
    }
    selectionChanged_.Invoke();
    if (self) OnDataChanged();
}

void GUIListSelection::Unselect(Lists::ISelectionItem* selectionItem) {
    const auto* component = dynamic_cast<const SelectionItemComponent*>(selectionItem);
    const auto found = std::find_if(_selectedItems.begin(), _selectedItems.end(),
                                    [component](const auto& entry) { return entry.get() == component; });
    // The null test is needed besides the search: a null component would compare equal to an entry
    // whose own component is gone.
    if (component == nullptr || found == _selectedItems.end()) return;
    // Copied before the erase, which invalidates the iterator, because the component is still to
    // be marked.
    const Engine::Ref<SelectionItemComponent> entry = *found;
    _selectedItems.erase(found);
    const Engine::Ref<GUIListSelection> self(this);
    if (SelectionItemComponent* live = entry.get()) live->MarkAsChanged();
    if (!self) return;
    selectionChanged_.Invoke();
    if (self) OnDataChanged();
}

// Walks _allItems, not _selectedItems, so list order decides: with entries A, B, C and C selected
// before A, the result is A. A selected component that no list shows any more is not found.
SelectionItemComponent* GUIListSelection::FirstSelected() const {
    for (const auto& entry : _allItems) {
        SelectionItemComponent* live = entry.get();
        if (live != nullptr && live->isSelected()) return live;
    }
    return nullptr;
}

Engine::Any GUIListSelection::selectedItem() const {
    const SelectionItemComponent* first = FirstSelected();
    return first != nullptr ? first->item() : Engine::Any();
}

Engine::Ref<Engine::Transform> GUIListSelection::selectedTransform() const {
    SelectionItemComponent* first = FirstSelected();
    return first != nullptr ? Engine::Ref<Engine::Transform>(&first->transform()) : Engine::Ref<Engine::Transform>();
}

void GUIListSelection::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    using T = GUIListSelection;
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.GUIListSelection")
        .Base<Corvel::Binding::DataSource>()
        .Interface<Lists::ISelectionGroup>()
        .Event("listChanged", &T::listChanged_)
        .Event("selectionChanged", &T::selectionChanged_)
        .Field("_lists", &T::_lists, stored)
        .Field("_multiselection", &T::_multiselection, stored)
        .Field("_canReselect", &T::_canReselect, stored)
        .Property("selectedItem", &T::selectedItem)
        .Property("selectedTransform", &T::selectedTransform);
}

}  // namespace Corvel::Forms::Binding
