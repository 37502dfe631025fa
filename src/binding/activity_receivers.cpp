/*
 * Three receivers push a bound value into the scene: a flag to a node's children, a flag to a list
 * of nodes, a texture to a renderer's material. Each update reads the source property afresh and
 * then writes. Switching nodes runs hooks that can change the scene, so both flag receivers read
 * the flag once, ahead of their loops, and go through references that are checked before use. The
 * DescribeType methods give the reflection module the names under which the fields are stored.
 */
#include "binding/activity_receivers.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "utility/scene/scene_node_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;
using Delegates::PropertyDelegateUtils;

namespace {
// The fields are public in C++, yet they are described as private and stored.
constexpr auto kStored = Reflect::Private | Reflect::Stored;
}  // namespace

// The last value starts empty and an empty optional equals neither true nor false, so the first
// update always switches the children. With _inverse set and a source of true, the value is false
// and the children go off.
void DataReceiverChildrenActive::OnUpdateReceiver() {
    const bool value = PropertyDelegateUtils::Get<bool>(_sourceProperty) != _inverse;
    if (_active == value) return;
    // Recorded before any hook runs, so an update started from a hook with the same flag returns
    // at the comparison above.
    _active = value;
    // Copied first: switching a child runs its hooks, which may reorder the children.
    const std::vector<Engine::Transform*> children = Utils::TransformUtils::GetChildrenArray(transform());
    std::vector<Engine::Ref<Engine::SceneNode>> nodes;
    nodes.reserve(children.size());
    for (Engine::Transform* child : children) nodes.emplace_back(&child->sceneNode());
    // From here on only locals are used, so the loop does not depend on the receiver outliving a
    // hook. A null reference is skipped.
    for (const auto& node : nodes) {
        if (Engine::SceneNode* live = node.get()) Utils::SceneNodeUtils::ChangeActive(*live, value);
    }
}

void DataReceiverChildrenActive::DescribeType(Reflect::Module& module) {
    using T = DataReceiverChildrenActive;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataReceiverChildrenActive")
        .Base<DataReceiver>()
        .Field("_inverse", &T::_inverse, kStored)
        .Field("_sourceProperty", &T::_sourceProperty, kStored)
        .Property("isActive", &T::isActive);
}

void DataReceiverSceneNodeActive::OnUpdateReceiver() {
    const bool value = PropertyDelegateUtils::Get<bool>(_sourceProperty) != _inverse;
    // By index, and only while this receiver lives: switching a node runs its hooks, which
    // may change this array or destroy this receiver.
    const Engine::Ref<DataReceiverSceneNodeActive> self(this);
    for (size_t i = 0; self && i < _targets.size(); ++i) {
        const Engine::Ref<Engine::SceneNode> target = _targets[i];
        if (Engine::SceneNode* live = target.get()) live->SetActive(value);
    }
}

void DataReceiverSceneNodeActive::DescribeType(Reflect::Module& module) {
    using T = DataReceiverSceneNodeActive;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataReceiverSceneNodeActive")
        .Base<DataReceiver>()
        .Field("_inverse", &T::_inverse, kStored)
        .Field("_sourceProperty", &T::_sourceProperty, kStored)
        .Field("_targets", &T::_targets, kStored);
}

bool DataReceiverRendererMaterialTexture::Init() {
    // The renderer is looked up only here. Without one the receiver fails to initialize and the
    // source property is left uninitialized.
    _renderer = Engine::Ref<Engine::Renderer>(sceneNode().GetComponent<Engine::Renderer>());
    return _renderer && _sourceProperty.Initialize<Engine::Ref<Engine::Texture>>();
}

void DataReceiverRendererMaterialTexture::OnUpdateReceiver() {
    const Engine::Ref<Engine::Texture> texture =
        PropertyDelegateUtils::Get<Engine::Ref<Engine::Texture>>(_sourceProperty);
    Engine::Renderer* renderer = _renderer.get();
    // With two materials, indexes 0 and 1 go on, while -1 and 2 leave everything as it is.
    if (renderer == nullptr || _materialIndex < 0 ||
        static_cast<size_t>(_materialIndex) >= renderer->sharedMaterials().size()) {
        return;
    }
    Engine::Material* material = renderer->materialAt(_materialIndex).get();
    // Textures are compared by identity, not by content.
    if (material == nullptr || material->GetTexture(_textureKey).get() == texture.get()) return;
    material->SetTexture(_textureKey, texture);
}

void DataReceiverRendererMaterialTexture::DescribeType(Reflect::Module& module) {
    using T = DataReceiverRendererMaterialTexture;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataReceiverRendererMaterialTexture")
        .Base<DataReceiver>()
        .Field("_sourceProperty", &T::_sourceProperty, kStored)
        .Field("_materialIndex", &T::_materialIndex, kStored)
        .Field("_textureKey", &T::_textureKey, kStored);
}

}  // namespace Corvel::Binding
