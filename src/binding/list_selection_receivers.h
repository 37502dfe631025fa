#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "binding/data_receiver.h"
#include "binding/data_translator.h"
#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Corvel::Forms::Lists {
class GUIList;
class ISelectionGroup;
class ListSelectionGroup;
}  // namespace Corvel::Forms::Lists

namespace Corvel::Binding {

// Fills the list widget of its node with the bound list (none reads as empty), in reverse
// with `_invertSort`; the widget is left alone while it already shows equal elements in
// that order.
class DataReceiverGUIListItems final : public DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _itemsProperty;
    bool _invertSort = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_itemsProperty.GetTarget()); }
    void OnUpdateReceiver() override;

private:
    Engine::Ref<Forms::Lists::GUIList> _list;
    std::vector<Engine::Any> _items;
};

// Selects the entry of its node's selection group that holds the bound object itself (by
// identity); an object that no entry holds selects none.
class DataReceiverSelectionGroupItem final : public DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_sourceProperty.GetTarget()); }
    void OnUpdateReceiver() override;

private:
    Engine::Ref<Forms::Lists::ISelectionGroup> _selectionGroup;
};

// Calls its messages with the selected item whenever the selection of its node's group
// changes; nothing while nothing is selected.
class SelectionGroupMessage final : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> _selectMessage;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSelectionChanged();

    Engine::Ref<Forms::Lists::ISelectionGroup> _selectionGroup;
};

// Pads the bound collection (none reads as empty) with placeholders up to `minCount`
// elements, before or after it. Each placeholder is a new object equal only to itself, so
// a padded list counts as changed at every update.
class DataTranslatorFillListWithEmpty final : public DataTranslator {
public:
    using List = std::vector<Engine::Any>;

    // Set from scene data.
    Delegates::PropertyDelegate _listProperty;
    int32_t _minCount = 0;
    bool _insertAtStart = false;

    const std::shared_ptr<List>& list() const { return _list; }
    int32_t minCount() const { return _minCount; }
    // A new value updates at once; the same value does nothing.
    void set_minCount(int32_t value);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _listProperty.Initialize<Engine::Any>(); }
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_listProperty.GetTarget()); }
    void PrepareData(bool& changed) override;

private:
    void Append(Engine::Any element, int32_t& token);

    std::shared_ptr<List> _list = std::make_shared<List>();
    int32_t _currentState = 0;
    List _source;
};

}  // namespace Corvel::Binding

namespace Corvel::Extended::Binding {

// Gives the list selection group of its node the bound list (none reads as empty), unless
// the group already holds equal items in the same order.
class DataReceiverListSelectionGroup final : public Corvel::Binding::DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_sourceProperty.GetTarget()); }
    void OnUpdateReceiver() override;

private:
    Engine::Ref<Forms::Lists::ListSelectionGroup> _listSelectionGroup;
    std::vector<Engine::Any> _list;
};

}  // namespace Corvel::Extended::Binding
