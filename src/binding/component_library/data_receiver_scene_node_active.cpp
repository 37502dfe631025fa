#include "binding/component_library/data_receiver_scene_node_active.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Binding::ComponentLibrary {

namespace Reflect = Engine::Reflect;

void DataReceiverSceneNodeActive::Apply() {
    const bool value = Delegates::PropertyDelegateUtils::Get<bool>(_sourceProperty) != _inverse;
    if (_active == value) return;
    _active = value;
    Utils::SceneNodeUtils::ChangeActive(sceneNode(), value);
}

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
