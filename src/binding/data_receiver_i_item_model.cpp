/*
 * Writes one bound object into the item models found on the receiver's node. Init finds the models
 * and binds the property, and BindLinkPass offers that binding to the lists' records. An update
 * then arrives through ApplyRecord or, without a direct read, through OnUpdateReceiver; both end
 * in Apply, which does the comparing and writing.
 */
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
    // Emptied first because ForceInit runs Init again. With three models, the first goes to
    // _itemModel and the other two to _moreItemModels.
    _itemModel = {};
    _moreItemModels.clear();
    for (IItemModel* model : sceneNode().GetComponents<IItemModel>()) {
        if (!_itemModel.IsAssigned()) {
            _itemModel = Engine::Ref<IItemModel>(model);
        } else {
            _moreItemModels.emplace_back(model);
        }
    }
    _source = {};
    // A cross-cast, too dear for every update.
    _itemProperty.GetTarget().TryGet(_source);
    // A failed binding leaves the receiver inert; a node without models still initializes.
    return _itemProperty.Initialize<Engine::Any>();
}

void DataReceiverIItemModel::OnUpdateReceiver() {
    // A target that is no source (a plain object, a static property) always offers its value.
    if (_source.IsAssigned()) {
        // Checked here because canUpdateDisabled makes the base skip its own source check. After
        // this early return the base still raises receiverUpdated.
        const IDataSource* source = _source.get();
        if (source == nullptr || !source->sourceEnabled()) return;
    }
    Apply(Delegates::PropertyDelegateUtils::Get<Engine::Any>(_itemProperty));
}

bool DataReceiverIItemModel::BindLinkPass(LinkPass& pass) {
    bool sameType = false;
    if (!_itemProperty.TryGetDirectRead<Engine::Any>(pass.read, sameType)) return false;
    // Keeps alive what the direct read points into for as long as the record uses it.
    pass.readHold = _itemProperty.bindingHold();
    // The first argument picks a read without conversion, the second keeps the liveness check. No
    // write is bound, since Apply reaches the models itself.
    pass.copy = sameType ? &ApplyRecord<true, true> : &ApplyRecord<false, true>;
    pass.copyUnchecked = sameType ? &ApplyRecord<true, false> : &ApplyRecord<false, false>;
    return true;
}

template <bool SameType, bool CheckRead>
void DataReceiverIItemModel::ApplyRecord(const LinkPass& pass, DataReceiver& receiver) {
    using Delegates::PropertyDelegateBase;
    // Read into a value of its own: a write may rewrite the record.
    const Engine::Any item = [&pass] {
        if constexpr (SameType) {
            return PropertyDelegateBase::ReadDirect<Engine::Any, CheckRead>(pass.read);
        } else {
            return PropertyDelegateBase::ReadDirectConverted<Engine::Any, CheckRead>(pass.read);
        }
    }();
    // The cast holds because BindLinkPass puts this function only into its own receiver's pass.
    static_cast<DataReceiverIItemModel&>(receiver).Apply(item);
}

void DataReceiverIItemModel::Apply(const Engine::Any& item) {
    IItemModel* first = _itemModel.get();
    if (first != nullptr && !first->item().Equals(item)) {
        // The handle outlives the receiver: if the write destroys it, the test below returns
        // before any member is touched.
        const Engine::Ref<DataReceiverIItemModel> self(this);
        first->set_item(item);
        if (!self) return;
    }
    // By index, checked after each write: a rebinding may have changed the array.
    for (size_t i = 0; i < _moreItemModels.size(); ++i) {
        IItemModel* live = _moreItemModels[i].get();
        if (live == nullptr || live->item().Equals(item)) continue;
        const Engine::Ref<DataReceiverIItemModel> self(this);
        live->set_item(item);
        if (!self) return;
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
