#include "binding/data_receiver_i_item_model.h"

#include "binding/delegates/property_delegate_utils.h"
#include "binding/i_data_source.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

bool DataReceiverIItemModel::Init() {
    _itemModels.clear();
    for (IItemModel* model : sceneNode().GetComponents<IItemModel>()) _itemModels.emplace_back(model);
    _source = {};
    // A cross-cast, too dear for every update.
    _itemProperty.GetTarget().TryGet(_source);
    return _itemProperty.Initialize<Engine::Any>();
}

void DataReceiverIItemModel::OnUpdateReceiver() {
    // A target that is no source (a plain object, a static property) always offers its value.
    if (_source.IsAssigned()) {
        const IDataSource* source = _source.get();
        if (source == nullptr || !source->sourceEnabled()) return;
    }
    const Engine::Any item = Delegates::PropertyDelegateUtils::Get<Engine::Any>(_itemProperty);
    for (const auto& model : _itemModels) {
        IItemModel* live = model.get();
        if (live != nullptr && !live->item().Equals(item)) live->set_item(item);
    }
}

void DataReceiverIItemModel::DescribeType(Reflect::Module& module) {
    using T = DataReceiverIItemModel;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataReceiverIItemModel")
        .Base<DataReceiver>()
        .Field("_itemProperty", &T::_itemProperty, Reflect::Private | Reflect::Stored)
        .Property("canUpdateDisabled", &T::canUpdateDisabled);
}

}  // namespace Corvel::Binding
