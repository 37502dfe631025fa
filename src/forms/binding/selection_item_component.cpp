/*
 * Ties one list entry to its selection group. The group owns the selected state: Select and
 * Unselect are passed on to it, and isSelected asks it each time. OnDataChanged compares that
 * answer with the state last reported and raises an event only on a change.
 */
#include "forms/binding/selection_item_component.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"

namespace Corvel::Forms::Binding {

bool SelectionItemComponent::isSelected() const {
    Lists::ISelectionGroup* group = _selectionGroup.get();
    // The cast is needed because the group takes a non-const entry, while this getter is const.
    return group != nullptr && group->IsSelected(const_cast<SelectionItemComponent*>(this));
}

void SelectionItemComponent::Select() {
    Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group == nullptr) {
        Engine::Log::Warning("No selection group", Engine::Ref<Engine::Object>(this));
        return;
    }
    group->Select(this);
}

void SelectionItemComponent::Unselect() {
    Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group == nullptr) {
        Engine::Log::Warning("No selection group", Engine::Ref<Engine::Object>(this));
        return;
    }
    group->Unselect(this);
}

void SelectionItemComponent::OnDataChanged() {
    // Receivers told by the base call may destroy this component, so no member is touched
    // afterwards until the reference is checked.
    const Engine::Ref<SelectionItemComponent> self(this);
    DataSource::OnDataChanged();
    if (!self) return;
    const bool selected = isSelected();
    if (selected == _wasSelected) return;
    // Stored before the event is raised, so a handler that causes another notification is compared
    // with the new state and does not get the same event twice. It starts as false, so an entry
    // first reported unselected raises nothing.
    _wasSelected = selected;
    if (selected) {
        becomeSelected.Invoke();
    } else {
        becomeUnselected.Invoke();
    }
}

void SelectionItemComponent::DescribeType(Engine::Reflect::Module& module) {
    using T = SelectionItemComponent;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.SelectionItemComponent")
        .Base<Corvel::Binding::DataSource>()
        .Event("becomeSelected", &T::becomeSelected)
        .Event("becomeUnselected", &T::becomeUnselected)
        .Property("isSelected", &T::isSelected)
        .Property("item", &T::item, &T::set_item)
        .Method("Select", &T::Select)
        .Method("Unselect", &T::Unselect);
}

}  // namespace Corvel::Forms::Binding
