/*
 * Keeps the selected item and its position in step with the selection group on the same node.
 * SetSelected passes a choice to the group, while the group's events come back through
 * OnSelectionChanged and OnListChanged. Both directions end in SetSelectedInternal, whose equality
 * test stops the echo and which announces real changes through OnDataChanged. Without a group the
 * list reads as empty. The saved position is held apart from the current one and does not change
 * the selection by itself.
 */
#include "forms/extended/gui_view_selection_controller.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended {

namespace {
constexpr const char* kSavedIndexKey = "savedIndex";
}  // namespace

void GUIViewSelectionController::Awake() {
    GUIViewDataSource::Awake();
    // A controller without a default leaves the property empty: nothing to bind then.
    if (!defaultElementProperty.GetMemberName().empty()) defaultElementProperty.Initialize<Engine::Any>();
}

void GUIViewSelectionController::OnEnable() {
    GUIViewDataSource::OnEnable();
    // Looked up again on each enable. OnDisable detaches through this same reference, so it must
    // not be replaced while the handlers are attached.
    _selectionGroup =
        Engine::Ref<Forms::Lists::ISelectionGroup>(sceneNode().GetComponent<Forms::Lists::ISelectionGroup>());
    if (Forms::Lists::ISelectionGroup* group = _selectionGroup.get()) {
        group->listChanged().Add(this, &GUIViewSelectionController::OnListChanged);
        group->selectionChanged().Add(this, &GUIViewSelectionController::OnSelectionChanged);
    }
}

void GUIViewSelectionController::OnDisable() {
    if (Forms::Lists::ISelectionGroup* group = _selectionGroup.get()) {
        group->listChanged().Remove(this, &GUIViewSelectionController::OnListChanged);
        group->selectionChanged().Remove(this, &GUIViewSelectionController::OnSelectionChanged);
    }
    GUIViewDataSource::OnDisable();
}

int32_t GUIViewSelectionController::itemsCount() const {
    const Forms::Lists::ISelectionGroup* group = _selectionGroup.get();
    return group != nullptr ? group->list().size() : 0;
}

Engine::Any GUIViewSelectionController::ItemAt(int32_t index) const {
    const Forms::Lists::ISelectionGroup* group = _selectionGroup.get();
    // The neighbour getters rely on this range check: lastElement of an empty list asks for -1,
    // and nextElement at the end asks for the count. Both get an empty value.
    if (group == nullptr || index < 0 || index >= group->list().size()) return {};
    // An entry whose form was destroyed stands for none.
    const Forms::Lists::ISelectionItem* entry = group->list()[index];
    return entry != nullptr ? entry->item() : Engine::Any();
}

int32_t GUIViewSelectionController::IndexOf(const Engine::Any& item) const {
    const Forms::Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group == nullptr) return -1;
    const Forms::Lists::ISelectionGroup::Entries entries = group->list();
    for (int32_t i = 0; i < entries.size(); ++i) {
        // Items are compared by value, so equal items share the position of the first one.
        if (entries[i] != nullptr && entries[i]->item().Equals(item)) return i;
    }
    return -1;
}

std::shared_ptr<GUIViewSelectionController::Items> GUIViewSelectionController::currentListElements() const {
    auto items = std::make_shared<Items>();
    const int32_t count = itemsCount();
    items->reserve(static_cast<size_t>(count));
    // A destroyed entry adds an empty value instead of being left out, so positions here match
    // those of ItemAt.
    for (int32_t i = 0; i < count; ++i) items->push_back(ItemAt(i));
    return items;
}

Engine::Any GUIViewSelectionController::GetDefaultItem() {
    // Awake leaves the property uninitialised when it names no member; the default is then the
    // empty item.
    if (!defaultElementProperty.isInitialized()) return {};
    return Delegates::PropertyDelegateUtils::Get<Engine::Any>(defaultElementProperty);
}

void GUIViewSelectionController::OnListChanged() {
    if (resetSelectionOnListChanged) {
        // A copy, because selectedItem_ itself may be reassigned while SetSelected is still using
        // its argument.
        const Engine::Any current = selectedItem_;
        if (!current.IsNull() && IndexOf(current) >= 0) {
            // The item is unchanged for this view, but the group may no longer have its entry
            // selected; this call selects it there again.
            SetSelected(current);
        } else {
            SetSelected(GetDefaultItem());
        }
    }
    // The item may have stayed while its position moved.
    const int32_t index = IndexOf(selectedItem_);
    // With B selected in A, B, C, inserting X in front moves the index from 1 to 2.
    // SetSelectedInternal returned early for the equal item, so the views learn of the move only
    // from here.
    if (index != _selectedItemIndex) {
        _selectedItemIndex = index;
        OnDataChanged();
    }
}

void GUIViewSelectionController::SetSelected(const Engine::Any& item) {
    Forms::Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group != nullptr) {
        // Selecting can run listeners that destroy this controller, hence the check before its
        // members are touched again.
        const Engine::Ref<GUIViewSelectionController> self(this);
        Forms::Lists::ISelectionItem* entry = group->FindEntry(item);
        if (!group->IsSelected(entry)) group->Select(entry);
        if (!self) return;
    }
    // If Select already raised selectionChanged during the call, the item is equal by now and this
    // does nothing. Without a group the item is still stored, at position -1.
    SetSelectedInternal(item);
}

void GUIViewSelectionController::OnSelectionChanged() {
    const Forms::Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group == nullptr) return;
    const int32_t index = group->FirstSelectedIndex();
    // A negative index means that the group has no selection, which clears the item here too.
    SetSelectedInternal(index >= 0 ? ItemAt(index) : Engine::Any());
}

void GUIViewSelectionController::SetSelectedInternal(const Engine::Any& item) {
    if (selectedItem_.Equals(item)) return;
    selectedItem_ = item;
    // The position is set before the notification, so that views reading the neighbours see it
    // match the new item.
    _selectedItemIndex = IndexOf(item);
    OnDataChanged();
}

void GUIViewSelectionController::OnSaveData(const Json::HashPtr& data) {
    // The zero-based position is saved, or -1 when the item is not in the list: for the third item
    // 2 is stored, while selectedItemIndex shows 3.
    _savedItemIndex = _selectedItemIndex;
    if (data) data->SetValue(kSavedIndexKey, Engine::Any(_savedItemIndex));
}

void GUIViewSelectionController::OnLoadData(const Json::HashPtr& data) {
    int32_t index = 0;
    const Engine::Any* stored = data ? data->Get(kSavedIndexKey) : nullptr;
    // A missing or unreadable value means the first item, not -1. The index is set again so that
    // nothing depends on what a failed TryGet left in it.
    if (stored == nullptr || !stored->TryGet(index)) index = 0;
    _savedItemIndex = index;
}

void GUIViewSelectionController::OnHide() {
    // From here savedItem is empty, as ItemAt rejects -1; the notification lets bound views see
    // that.
    _savedItemIndex = -1;
    OnDataChanged();
}

void GUIViewSelectionController::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewSelectionController;
    // Of the properties, only selectedItem has a setter; it goes through SetSelected, so a value
    // written by reflection reaches the group as well.
    Engine::ComponentClass<T>(module, "Corvel.Extended.GUIViewSelectionController")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("resetSelectionOnListChanged", &T::resetSelectionOnListChanged)
        .Field("defaultElementProperty", &T::defaultElementProperty)
        .Property("selectedItem", &T::selectedItem, &T::set_selectedItem)
        .Property("hasSelected", &T::hasSelected)
        .Property("currentListElements", &T::currentListElements)
        .Property("firstElement", &T::firstElement)
        .Property("lastElement", &T::lastElement)
        .Property("firstSelected", &T::firstSelected)
        .Property("lastSelected", &T::lastSelected)
        .Property("selectedItemIndex", &T::selectedItemIndex)
        .Property("prevElement", &T::prevElement)
        .Property("nextElement", &T::nextElement)
        .Property("itemsCount", &T::itemsCount)
        .Property("savedItemIndex", &T::savedItemIndex)
        .Property("savedItem", &T::savedItem)
        .Method("SetSelected", &T::SetSelected)
        .Method("ResetSelected", &T::ResetSelected)
        .Method("GetDefaultItem", &T::GetDefaultItem);
}

}  // namespace Corvel::Extended
