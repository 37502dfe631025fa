/*
 * A write stores the item, runs a subclass hook, tells the receivers through OnDataChanged and
 * then raises itemChanged, stopping early if the model is destroyed on the way. UpdateItem alone
 * reruns the hook and the receivers for the item already held, without itemChanged.
 */
#include "binding/item_model.h"

#include <utility>

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

void ItemModel::SetItem(Engine::Any value) {
    // Stored before the hooks run, so they already read the new item.
    _item = std::move(value);
    // The hooks and the receivers may destroy the model.
    const Engine::Ref<Engine::Object> self(this);
    UpdateItem();
    if (self.IsAlive()) itemChanged.Invoke();
}

void ItemModel::UpdateItem() {
    const Engine::Ref<Engine::Object> self(this);
    if (!_item.IsNull()) {
        OnUpdateItem();
    } else {
        OnClear();
    }
    if (self.IsAlive()) OnDataChanged();
}

void ItemModel::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ItemModel>(module, "Corvel.Binding.ItemModel")
        .Base<DataSource>()
        .Interface<IItemModel>()
        .Event("itemChanged", &ItemModel::itemChanged)
        .Property("item", &ItemModel::item, &ItemModel::set_item)
        .Property("sourceEnabled", &ItemModel::sourceEnabled)
        .Method("UpdateItem", &ItemModel::UpdateItem)
        .Method("ClearItem", &ItemModel::ClearItem);
}

}  // namespace Corvel::Binding
