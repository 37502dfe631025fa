/*
 * Keeps a selection over plain items: SetList builds the entries, Select and Unselect move them in
 * and out of the selected list. State is changed first and handlers are told afterwards, so a
 * handler that asks IsSelected sees the new state. Handlers may also replace the list or destroy
 * the group, which is why entries are held by shared pointers and the group by a handle during the
 * calls.
 */
#include "forms/lists/list_selection_group.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Forms::Lists {

void ListSelectionGroup::SetList(const std::vector<Engine::Any>& items) {
    _selected.clear();
    std::vector<std::shared_ptr<SelectionItem>> entries;
    entries.reserve(items.size());
    const Engine::Ref<ISelectionGroup> self(this);
    for (const Engine::Any& item : items) {
        auto entry = std::make_shared<SelectionItem>();
        entry->set_selectionGroup(self);
        entry->set_item(item);
        entries.push_back(std::move(entry));
    }
    // Swapped in only when complete, so listChanged handlers find the full new list.
    _items = std::move(entries);
    listChanged_.Invoke();
}

std::shared_ptr<ListSelectionGroup::SelectionItem> ListSelectionGroup::Own(ISelectionItem* item) const {
    if (item == nullptr) return nullptr;
    for (const auto& entry : _items) {
        if (entry.get() == item) return entry;
    }
    for (const auto& entry : _selected) {
        if (entry.get() == item) return entry;
    }
    return nullptr;
}

bool ListSelectionGroup::IsSelected(ISelectionItem* selectionItem) const {
    if (selectionItem == nullptr) return false;
    return std::any_of(_selected.begin(), _selected.end(),
                       [selectionItem](const auto& entry) { return entry.get() == selectionItem; });
}

void ListSelectionGroup::Select(ISelectionItem* selectionItem) {
    // Selecting a selected entry again does nothing unless reselection is allowed; a null argument
    // passes through.
    if (selectionItem != nullptr && IsSelected(selectionItem) && !_canReselect) return;
    // Entries of another group (or none) are not held here; they are told all the same.
    std::shared_ptr<SelectionItem> own = Own(selectionItem);
    std::vector<std::shared_ptr<SelectionItem>> previous;
    // With A selected and B chosen, previous becomes {A} and the selection {B}; B is told first,
    // then A, then selectionChanged follows. With null the selection just ends up empty.
    if (!_multiselection) previous.swap(_selected);
    const Engine::Ref<ListSelectionGroup> self(this);
    if (own != nullptr) {
        // Keeps a reselected entry from being listed twice in multiselection, where the old
        // selection was not emptied.
        if (!IsSelected(own.get())) _selected.push_back(own);
        own->MarkAsChanged();
        if (!self) return;
    }
    for (const auto& entry : previous) {
        entry->MarkAsChanged();
        if (!self) return;
    }
    selectionChanged_.Invoke();
}

void ListSelectionGroup::Unselect(ISelectionItem* selectionItem) {
    const auto found = std::find_if(_selected.begin(), _selected.end(),
                                    [selectionItem](const auto& entry) { return entry.get() == selectionItem; });
    if (selectionItem == nullptr || found == _selected.end()) return;
    // Copied before the erase, which invalidates the iterator and could drop the last owner of the
    // entry.
    const std::shared_ptr<SelectionItem> entry = *found;
    _selected.erase(found);
    const Engine::Ref<ListSelectionGroup> self(this);
    entry->MarkAsChanged();
    if (self) selectionChanged_.Invoke();
}

void ListSelectionGroup::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    using T = ListSelectionGroup;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Lists.ListSelectionGroup")
        .Base<Engine::Behaviour>()
        .Interface<ISelectionGroup>()
        .Event("listChanged", &T::listChanged_)
        .Event("selectionChanged", &T::selectionChanged_)
        .Field("_multiselection", &T::_multiselection, Reflect::Private | Reflect::Stored)
        .Field("_canReselect", &T::_canReselect, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Forms::Lists
