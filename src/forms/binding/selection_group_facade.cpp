/*
 * Presents the selection group on the facade's own node to bindings and buttons. OnEnable finds
 * the group and hooks MarkAsChanged to its list and selection events, and OnDisable unhooks it.
 * The commands change the group alone and never touch the cached item list, which is dropped in
 * OnDataChanged and gathered again by the next read.
 */
#include "forms/binding/selection_group_facade.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Forms::Binding {

bool SelectionGroupFacade::sourceEnabled() const { return _selectionGroup.IsAlive() && isActiveAndEnabled(); }

void SelectionGroupFacade::OnEnable() {
    // Looked up again at each enable, so a group added or replaced while the facade was disabled
    // is picked up. Without a group the commands do nothing.
    _selectionGroup = Engine::Ref<Lists::ISelectionGroup>(sceneNode().GetComponent<Lists::ISelectionGroup>());
    if (Lists::ISelectionGroup* group = _selectionGroup.get()) {
        group->listChanged().Add(this, &SelectionGroupFacade::MarkAsChanged);
        group->selectionChanged().Add(this, &SelectionGroupFacade::MarkAsChanged);
    }
    // Runs even when no group was found, so items cached from an earlier group are not served
    // again.
    OnDataChanged();
}

void SelectionGroupFacade::OnDisable() {
    // A group that is already gone yields null and needs no unhooking. These two removals must
    // mirror the additions in OnEnable.
    if (Lists::ISelectionGroup* group = _selectionGroup.get()) {
        group->listChanged().Remove(this, &SelectionGroupFacade::MarkAsChanged);
        group->selectionChanged().Remove(this, &SelectionGroupFacade::MarkAsChanged);
    }
}

void SelectionGroupFacade::OnDataChanged() {
    // Dropped before the base call, because receivers told there may read selectedItems() at once
    // and would get the old list. Resetting the pointer instead of clearing the vector leaves a
    // list that a caller still holds unchanged.
    _selectedItems.reset();
    DataSource::OnDataChanged();
}

const std::shared_ptr<SelectionGroupFacade::Items>& SelectionGroupFacade::selectedItems() const {
    if (_selectedItems != nullptr) return _selectedItems;
    // Without a group the empty list is cached as well. The result is therefore never null, which
    // hasSelectedItem and selectedItemCount rely on.
    _selectedItems = std::make_shared<Items>();
    if (const Lists::ISelectionGroup* group = _selectionGroup.get()) {
        const Lists::ISelectionGroup::Entries entries = group->list();
        for (int32_t i = 0; i < entries.size(); ++i) {
            Lists::ISelectionItem* entry = entries[i];
            if (group->IsSelected(entry)) _selectedItems->push_back(entry->item());
        }
    }
    return _selectedItems;
}

Engine::Any SelectionGroupFacade::selectedItem() const {
    const std::shared_ptr<Items>& items = selectedItems();
    return items->empty() ? Engine::Any() : items->front();
}

int32_t SelectionGroupFacade::GetSelectedIndex() const {
    const Lists::ISelectionGroup* group = _selectionGroup.get();
    return group != nullptr ? group->FirstSelectedIndex() : -1;
}

// With 4 entries, index 3 and delta 1 give 4, which wraps to 0; index 0 and delta -1 give -1,
// which wraps to 3. With nothing selected the index is -1, so delta 1 gives 0 and delta -1 gives
// -2, hence 3. Overshoot is not carried over: index 2 and delta 5 also land on 0.
void SelectionGroupFacade::SelectNext(int32_t delta) {
    Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group == nullptr || group->list().empty()) return;
    const Engine::Ref<Lists::ISelectionGroup> hold(group);
    const int32_t index = group->FirstSelectedIndex();
    const int32_t count = group->list().size();
    if (index >= 0) group->Unselect(group->list()[index]);
    // Unselecting calls out; the group may be gone or its list shorter afterwards.
    if (!hold) return;
    int32_t target = index + delta;
    if (target < 0) {
        target = count - 1;
    } else if (target >= count) {
        target = 0;
    }
    // The wrap used the count taken before unselecting, so the target is checked against the
    // current length. If the list shrank below it, nothing is selected.
    if (target < group->list().size()) group->Select(group->list()[target]);
}

void SelectionGroupFacade::ClearSelection() {
    Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group == nullptr) return;
    const Engine::Ref<Lists::ISelectionGroup> hold(group);
    // The group is tested before its list is read, and the size is read anew each pass, since
    // Unselect may destroy the group or change the list.
    for (int32_t i = 0; hold && i < group->list().size(); ++i) {
        Lists::ISelectionItem* entry = group->list()[i];
        if (group->IsSelected(entry)) group->Unselect(entry);
    }
}

void SelectionGroupFacade::SelectItem(const Engine::Any& item) {
    Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group == nullptr) return;
    // An item without an entry leaves the present selection as it is.
    if (Lists::ISelectionItem* entry = group->FindEntry(item)) group->Select(entry);
}

void SelectionGroupFacade::DescribeType(Engine::Reflect::Module& module) {
    using T = SelectionGroupFacade;
    // SelectNext is overloaded, so each registration needs a cast to name the overload it means.
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.SelectionGroupFacade")
        .Base<Corvel::Binding::DataSource>()
        .Property("sourceEnabled", &T::sourceEnabled)
        .Property("selectedItems", &T::selectedItems)
        .Property("selectedItem", &T::selectedItem)
        .Property("hasSelectedItem", &T::hasSelectedItem)
        .Property("selectedItemCount", &T::selectedItemCount)
        .Method("SelectNext", static_cast<void (T::*)()>(&T::SelectNext))
        .Method("SelectNext", static_cast<void (T::*)(int32_t)>(&T::SelectNext))
        .Method("SelectPrevious", &T::SelectPrevious)
        .Method("ClearSelection", &T::ClearSelection)
        .Method("GetSelectedIndex", &T::GetSelectedIndex)
        .Method("SelectItem", &T::SelectItem);
}

}  // namespace Corvel::Forms::Binding
