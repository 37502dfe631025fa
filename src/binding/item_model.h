#pragma once

#include "binding/data_source.h"
#include "binding/i_item_model.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"

namespace Corvel::Binding {

// A source holding one object; enabled exactly while it holds one. Every write, also of
// the object it already holds, runs the hooks, updates the receivers and then raises
// itemChanged. Subclasses add typed accessors and react in OnUpdateItem and OnClear.
class ItemModel : public DataSource, public IItemModel {
public:
    Engine::Event<> itemChanged;

    bool sourceEnabled() const override { return !_item.IsNull(); }
    const Engine::Any& item() const override { return _item; }
    void set_item(Engine::Any value) override { SetItem(std::move(value)); }

    // OnUpdateItem (or OnClear when empty), then the receivers.
    void UpdateItem();
    void ClearItem() { SetItem(Engine::Any()); }
    // The item as T; empty for no item, InvalidCastException for an item of another type.
    template <typename T>
    T GetItem() const {
        return _item.As<T>();
    }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual void OnUpdateItem() {}
    virtual void OnClear() {}

private:
    void SetItem(Engine::Any value);

    Engine::Any _item;
};

}  // namespace Corvel::Binding
