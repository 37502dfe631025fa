/*
 * Moves lists and selections between bound properties and list views. Two receivers read a bound
 * list into a member buffer, compare it element by element with what the view holds, and replace
 * the view's contents only on a difference; a third turns a bound value into a selection. In the
 * other direction, a component sends messages with the selected item. A translator copies a bound
 * list, pads it to a minimum length and keeps a hash token to detect changes. The receivers look
 * up their target component in Init.
 */
#include "binding/list_selection_receivers.h"

#include <algorithm>

#include "binding/data_translator_to_list.h"
#include "binding/delegates/message_delegate_utils.h"
#include "binding/delegates/property_delegate_utils.h"
#include "core/jobs/common_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/module.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/i_selection_group.h"
#include "forms/lists/list_selection_group.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;
using Delegates::PropertyDelegateUtils;

namespace {

// The elements of a bound list; none (or anything that is not a list) reads as empty.
void ReadElements(Delegates::PropertyDelegate& property, std::vector<Engine::Any>& into) {
    // The buffers passed in live across updates, so the elements of the last read have to go
    // before new ones are appended.
    into.clear();
    const Engine::Any value = PropertyDelegateUtils::Get<Engine::Any>(property);
    DataTranslatorToList::AppendElements(value, into);
}

constexpr auto kStored = Reflect::Private | Reflect::Stored;

}  // namespace

bool DataReceiverGUIListItems::Init() {
    _list = Engine::Ref<Forms::Lists::GUIList>(sceneNode().GetComponent<Forms::Lists::GUIList>());
    // Both parts are needed: without a list component the property is not even initialized, and
    // Init reports failure.
    return _list && _itemsProperty.Initialize<Engine::Any>();
}

void DataReceiverGUIListItems::OnUpdateReceiver() {
    ReadElements(_itemsProperty, _items);
    Forms::Lists::GUIList* list = _list.get();
    if (list == nullptr) return;
    const Forms::Lists::GUIList::Items current = list->currentElements();
    const auto count = static_cast<int32_t>(_items.size());
    // A different size settles it, and the loop is then skipped, so current[i] is not read past
    // its end.
    bool same = current.size() == count;
    for (int32_t i = 0; same && i < count; ++i) {
        // The buffer is still in source order here, so an inverted list is compared from the back:
        // with three elements, current[0] is checked against _items[2] and current[2] against
        // _items[0].
        const Engine::Any& source = _items[static_cast<size_t>(_invertSort ? count - 1 - i : i)];
        same = current[i].Equals(source);
    }
    if (same) return;
    // Reversed only after the comparison, which counts on source order.
    if (_invertSort) std::reverse(_items.begin(), _items.end());
    list->SetItems(_items);
}

void DataReceiverGUIListItems::DescribeType(Reflect::Module& module) {
    using T = DataReceiverGUIListItems;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataReceiverGUIListItems")
        .Base<DataReceiver>()
        .Field("_itemsProperty", &T::_itemsProperty, kStored)
        .Field("_invertSort", &T::_invertSort, kStored);
}

bool DataReceiverSelectionGroupItem::Init() {
    _selectionGroup =
        Engine::Ref<Forms::Lists::ISelectionGroup>(sceneNode().GetComponent<Forms::Lists::ISelectionGroup>());
    return _selectionGroup && _sourceProperty.Initialize<Engine::Any>();
}

void DataReceiverSelectionGroupItem::OnUpdateReceiver() {
    Forms::Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group == nullptr) return;
    const Engine::Any value = PropertyDelegateUtils::Get<Engine::Any>(_sourceProperty);
    // The result of FindEntry goes to Select as it is; the group decides what a value without an
    // entry means for the selection.
    group->Select(group->FindEntry(value));
}

void DataReceiverSelectionGroupItem::DescribeType(Reflect::Module& module) {
    using T = DataReceiverSelectionGroupItem;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataReceiverSelectionGroupItem")
        .Base<DataReceiver>()
        .Field("_sourceProperty", &T::_sourceProperty, kStored);
}

void SelectionGroupMessage::OnEnable() {
    // Looked up anew at each enable and kept, so that OnDisable unsubscribes from the very group
    // subscribed to here.
    _selectionGroup =
        Engine::Ref<Forms::Lists::ISelectionGroup>(sceneNode().GetComponent<Forms::Lists::ISelectionGroup>());
    if (Forms::Lists::ISelectionGroup* group = _selectionGroup.get()) {
        group->selectionChanged().Add(this, &SelectionGroupMessage::OnSelectionChanged);
    }
}

void SelectionGroupMessage::OnDisable() {
    if (Forms::Lists::ISelectionGroup* group = _selectionGroup.get()) {
        group->selectionChanged().Remove(this, &SelectionGroupMessage::OnSelectionChanged);
    }
}

void SelectionGroupMessage::OnSelectionChanged() {
    const Forms::Lists::ISelectionGroup* group = _selectionGroup.get();
    if (group == nullptr) return;
    const int32_t index = group->FirstSelectedIndex();
    // A negative index means nothing is selected, and no message is sent.
    if (index < 0) return;
    // Copied out: a message may change the group, or destroy this component.
    const Engine::Any item = group->list()[index]->item();
    const Engine::Ref<SelectionGroupMessage> self(this);
    // The handle is tested before _selectMessage is touched, in each round, because the message
    // just sent may have destroyed this component and the vector with it.
    for (size_t i = 0; self && i < _selectMessage.size(); ++i) {
        Delegates::MessageDelegateUtils::Invoke(_selectMessage[i], item);
    }
}

void SelectionGroupMessage::DescribeType(Reflect::Module& module) {
    using T = SelectionGroupMessage;
    Engine::ComponentClass<T>(module, "Corvel.Binding.SelectionGroupMessage")
        .Base<Engine::Behaviour>()
        .Field("_selectMessage", &T::_selectMessage, kStored);
}

void DataTranslatorFillListWithEmpty::set_minCount(int32_t value) {
    // Only a real change asks for an update; the list keeps its old padding until PrepareData runs
    // again.
    if (value == _minCount) return;
    _minCount = value;
    UpdateReceiver();
}

void DataTranslatorFillListWithEmpty::Append(Engine::Any element, int32_t& token) {
    List& list = *_list;
    list.push_back(std::move(element));
    // The size after the push stands for the element's place, so a null element still counts: as
    // the third element it merges 3 and nothing more.
    token = Utils::CommonUtils::MergeHashcode(token, static_cast<int32_t>(list.size()));
    // Read back from the list, since the parameter has been moved from.
    if (!list.back().IsNull()) token = Utils::CommonUtils::MergeHashcode(token, list.back());
}

void DataTranslatorFillListWithEmpty::PrepareData(bool& changed) {
    ReadElements(_listProperty, _source);
    // The same list object is refilled in each run, so the token, not the object, tells whether
    // the contents changed.
    _list->clear();
    int32_t token = 0;
    const auto count = static_cast<int32_t>(_source.size());
    // With 2 elements and a minimum of 5 the padding is 3; with 6 elements it is 0, as a longer
    // list is not cut.
    const int32_t padding = count < _minCount ? _minCount - count : 0;
    const auto pad = [&] {
        // Each padding place gets its own new object, so padding is not null and no two places
        // share one.
        for (int32_t i = 0; i < padding; ++i) Append(Engine::Any(std::make_shared<Engine::SharedObject>()), token);
    };
    // For a source of a, b and a minimum of 4, this gives pad, pad, a, b; otherwise the result is
    // a, b, pad, pad.
    if (_insertAtStart) pad();
    for (const Engine::Any& element : _source) Append(element, token);
    if (!_insertAtStart) pad();
    // Only scratch space: clearing it drops its references to the elements until the next run.
    _source.clear();
    // The flag is only raised here, not cleared, so a change already noted by the caller stands.
    if (token != _currentState) {
        _currentState = token;
        changed = true;
    }
}

void DataTranslatorFillListWithEmpty::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorFillListWithEmpty;
    // The list is registered without a setter, while writes to minCount go through set_minCount
    // and so ask for an update.
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorFillListWithEmpty")
        .Base<DataTranslator>()
        .Field("_listProperty", &T::_listProperty, kStored)
        .Field("_minCount", &T::_minCount, kStored)
        .Field("_insertAtStart", &T::_insertAtStart, kStored)
        .Property("list", &T::list)
        .Property("minCount", &T::minCount, &T::set_minCount);
}

}  // namespace Corvel::Binding

namespace Corvel::Extended::Binding {

namespace Reflect = Engine::Reflect;

bool DataReceiverListSelectionGroup::Init() {
    _listSelectionGroup =
        Engine::Ref<Forms::Lists::ListSelectionGroup>(sceneNode().GetComponent<Forms::Lists::ListSelectionGroup>());
    return _listSelectionGroup && _sourceProperty.Initialize<Engine::Any>();
}

void DataReceiverListSelectionGroup::OnUpdateReceiver() {
    _list.clear();
    Corvel::Binding::DataTranslatorToList::AppendElements(
        Delegates::PropertyDelegateUtils::Get<Engine::Any>(_sourceProperty), _list);
    Forms::Lists::ListSelectionGroup* group = _listSelectionGroup.get();
    if (group == nullptr) return;
    const Forms::Lists::ISelectionGroup::Entries entries = group->list();
    // Order matters: entries A, B against a source of A, C differ at index 1, and the whole list
    // is then set anew. Equal contents leave the group's entries untouched.
    bool same = entries.size() == static_cast<int32_t>(_list.size());
    for (int32_t i = 0; same && i < entries.size(); ++i)
        same = entries[i]->item().Equals(_list[static_cast<size_t>(i)]);
    if (!same) group->SetList(_list);
}

void DataReceiverListSelectionGroup::DescribeType(Reflect::Module& module) {
    using T = DataReceiverListSelectionGroup;
    Engine::ComponentClass<T>(module, "Corvel.Extended.Binding.DataReceiverListSelectionGroup")
        .Base<Corvel::Binding::DataReceiver>()
        .Field("_sourceProperty", &T::_sourceProperty, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Extended::Binding
