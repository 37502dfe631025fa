/*
 * Switches the receiver's own node by a bound flag, along two paths that meet in Apply. An
 * ordinary update reads the flag through the property, while a pass uses the functions and the
 * direct read that BindLinkPass put into its record. Apply alone changes _active and the node, so
 * both paths share one idea of what was last applied.
 */
#include "binding/component_library/data_receiver_scene_node_active.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Binding::ComponentLibrary {

namespace Reflect = Engine::Reflect;

void DataReceiverSceneNodeActive::Apply(bool flag) {
    const bool value = flag != _inverse;
    // An empty _active equals neither value, so the first call always goes on to switch.
    if (_active == value) return;
    _active = value;
    // Before switching, whose hooks may run passes: the records must know the flag now applied.
    RefreshPassRecords();
    Utils::SceneNodeUtils::ChangeActive(sceneNode(), value);
}

bool DataReceiverSceneNodeActive::BindLinkPass(LinkPass& pass) {
    bool sameType = false;
    if (!_sourceProperty.TryGetDirectRead<bool>(pass.read, sameType)) return false;
    pass.readHold = _sourceProperty.bindingHold();
    pass.copy = sameType ? &ApplyRecord<true, true> : &ApplyRecord<false, true>;
    pass.copyUnchecked = sameType ? &ApplyRecord<true, false> : &ApplyRecord<false, false>;
    // Only a source that is itself a bool can have its flag compared in the record. With _active
    // true and _inverse true the flag kept is false, the one that gave the present state.
    if (sameType) {
        pass.applyFlag = &ApplyFlag;
        // The flag that leaves the node as it is.
        if (_active.has_value()) pass.flag = static_cast<uint8_t>(*_active != _inverse);
    }
    return true;
}

void DataReceiverSceneNodeActive::ApplyFlag(bool flag, DataReceiver& receiver) {
    static_cast<DataReceiverSceneNodeActive&>(receiver).Apply(flag);
}

template <bool SameType, bool CheckRead>
void DataReceiverSceneNodeActive::ApplyRecord(const LinkPass& pass, DataReceiver& receiver) {
    using Delegates::PropertyDelegateBase;
    // Read before anything is switched: switching may rewrite the record.
    bool flag = false;
    if constexpr (SameType) {
        flag = PropertyDelegateBase::ReadDirect<bool, CheckRead>(pass.read);
    } else {
        flag = PropertyDelegateBase::ReadDirectConverted<bool, CheckRead>(pass.read);
    }
    static_cast<DataReceiverSceneNodeActive&>(receiver).Apply(flag);
}

// The receiverEnabled described here has its own getter, which asks only for initialization, so it
// stays true while the node is off.
void DataReceiverSceneNodeActive::DescribeType(Reflect::Module& module) {
    using T = DataReceiverSceneNodeActive;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataReceiverSceneNodeActive")
        .Base<DataReceiver>()
        .Field("_inverse", &T::_inverse, Reflect::Private | Reflect::Stored)
        .Field("_sourceProperty", &T::_sourceProperty, Reflect::Private | Reflect::Stored)
        .Property("isActive", &T::isActive)
        .Property("receiverEnabled", &T::receiverEnabledWhileInactive);
}

}  // namespace Corvel::Binding::ComponentLibrary
