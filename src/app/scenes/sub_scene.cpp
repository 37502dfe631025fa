/*
 * Switches parts of a loaded scene on and off. A SubScene holds the state and raises
 * activeChanged; an enabled SubSceneComponent that found this sub-scene on its node or above reads
 * the state back and applies it to cameras, nodes or messages. Two static registries, one of
 * sub-scenes and one of scene objects, are filled in Awake and emptied in OnDestroy. Components
 * find their scene objects through the second, matched by the instance id of the nearest
 * sub-scene.
 */
#include "app/scenes/sub_scene.h"

#include <algorithm>

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "engine/resources/data_asset.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

// ---- SubScene

void SubScene::SetActive(bool active) {
    // An optional without a value equals neither true nor false, so the first switch passes even
    // when it matches the default. With _activeByDefault true, active() already reads true, yet
    // the first SetActive(true) still stores the value and raises the event.
    if (_active == active) {
        return;
    }
    // Stored before the raise, because the handlers get no argument and read the state through
    // active().
    _active = active;
    activeChanged.Invoke();
}

void SubScene::RefreshComponents() { activeChanged.Invoke(); }

void SubScene::SetActiveSubScene(const Engine::Ref<SubScene>& activeScene) {
    // Each switch runs the components' handlers, which may create or destroy sub-scenes:
    // walk handles taken before the first one.
    std::vector<Engine::Ref<SubScene>> scenes;
    scenes.reserve(_activeScenes.size());
    for (SubScene* scene : _activeScenes) scenes.emplace_back(scene);
    for (const Engine::Ref<SubScene>& scene : scenes) {
        // With activeScene none the right side is null, which no live scene equals, so all go off.
        // Switches follow creation order: if A is on and B is chosen, the order A, B turns A off
        // first, while B, A leaves both on for a moment.
        if (SubScene* live = scene.get()) live->SetActive(live == activeScene.get());
    }
}

// The registry holds raw pointers, so OnDestroy must take this one out again, or a later walk
// would make a handle from a destroyed object.
void SubScene::Awake() { _activeScenes.push_back(this); }

void SubScene::Start() {
    // A switch made before the first frame wins over the default. Otherwise the default goes
    // through SetActive, which gives the listeners their first raise.
    if (!_active.has_value()) {
        SetActive(_activeByDefault);
    }
}

void SubScene::OnDestroy() { std::erase(_activeScenes, this); }

// ---- SubSceneObject

void SubSceneObject::Awake() {
    _sceneObjectst.Add(this);
    const Engine::SceneNode& node = sceneNode();
    // Index order is kept, and it decides which of several matches GetObjectComponent returns.
    for (int32_t i = 0; i < node.componentCount(); ++i) {
        _components.emplace_back(&node.GetComponentAtIndex(i));
    }
}

void SubSceneObject::OnDestroy() { _sceneObjectst.Remove(this); }

// ---- SubSceneComponent

std::vector<Engine::Ref<SubSceneObject>> SubSceneComponent::ObjectsOf(int32_t sceneId) {
    std::vector<Engine::Ref<SubSceneObject>> result;
    for (SubSceneObject* object : SubSceneObject::sceneObjectst()) {
        const SubScene* nearest = object->GetComponentInParent<SubScene>(true);
        // Only the nearest sub-scene counts. For an object under sub-scene 34, itself nested in
        // sub-scene 12, ObjectsOf(34) has it and ObjectsOf(12) does not. No sub-scene above gives
        // 0, the id GetGlobalObjectComponents asks for.
        if ((nearest != nullptr ? nearest->GetInstanceID() : 0) == sceneId) result.emplace_back(object);
    }
    return result;
}

void SubSceneComponent::Awake() {
    // Set before Init so that an override can already use it. Enabling does not repeat the lookup,
    // so moving the node under another sub-scene leaves the old link.
    _scene = GetComponentInParent<SubScene>(true);
    Init();
}

void SubSceneComponent::OnEnable() {
    if (!_scene) return;
    // The handler reaches this component through a handle: a raise already under way
    // may still call it after the component has gone.
    _listener = _scene->activeChanged.Add([self = Engine::Ref<SubSceneComponent>(this)] {
        SubSceneComponent* component = self.get();
        if (component == nullptr || !component->_scene) return;
        // The state is read at delivery. If an earlier handler of the same raise switches the
        // sub-scene from on to off, this component receives false, not the outdated true.
        component->SetActive(component->_scene->active());
    });
}

void SubSceneComponent::OnDisable() {
    // The sub-scene may be destroyed first, and then there is no event left to leave.
    if (SubScene* scene = _scene.get()) scene->activeChanged.Remove(_listener);
    _listener = {};
}

// ---- kinds

void SubSceneComponentCameras::SetActive(bool active) {
    for (Engine::Camera* camera : GetObjectComponents<Engine::Camera>()) camera->set_enabled(active);
}

// Looked up once, from Awake: if another camera becomes the main one later, this component still
// switches the first.
void SubSceneComponentGlobalCameras::Init() { _camera = Engine::Camera::main(); }

void SubSceneComponentGlobalCameras::SetActive(bool active) {
    if (Engine::Camera* camera = _camera.get()) camera->set_enabled(active);
}

void SubSceneComponentSceneNodes::SetActive(bool active) {
    // Activating a node runs its callbacks, which may change this list or destroy this
    // component: switch a copy.
    const std::vector<Engine::Ref<Engine::SceneNode>> nodes = sceneNodes;
    for (const Engine::Ref<Engine::SceneNode>& node : nodes) {
        if (Engine::SceneNode* live = node.get()) Utils::SceneNodeUtils::ChangeActive(*live, active);
    }
}

void SubSceneComponentMessages::SetActive(bool active) {
    // A message may destroy this component: stop as soon as it is gone.
    const Engine::Ref<SubSceneComponentMessages> self(this);
    std::vector<Delegates::MessageDelegate>& messages = active ? enableMessages : disableMessages;
    // `messages` refers to the member list, not to a copy, so `self` has to be tested before
    // size(): once the component is gone, the list is gone too.
    for (size_t i = 0; self && i < messages.size(); ++i) {
        Delegates::MessageDelegateUtils::Invoke(messages[i]);
    }
}

// ---- registration

void SubScene::DescribeType(Engine::Reflect::Module& module) {
    using S = SubScene;
    Engine::ComponentClass<S>(module, "Corvel.Brolt.SubScene")
        .Base<Engine::Behaviour>()
        .Field("_activeByDefault", &S::_activeByDefault, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Event("activeChanged", &S::activeChanged)
        .Property("active", &S::active)
        .Method("SetActive", &S::SetActive)
        .Method("Activate", &S::Activate)
        .Method("Deactivate", &S::Deactivate)
        .Method("RefreshComponents", &S::RefreshComponents)
        .Method("SetActiveSubScene", &S::SetActiveSubScene);
}

void SubSceneObject::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SubSceneObject>(module, "Corvel.Brolt.SubSceneObject").Base<Engine::Behaviour>();
}

void SubSceneComponent::DescribeType(Engine::Reflect::Module& module) {
    using C = SubSceneComponent;
    Engine::ComponentClass<C>(module, "Corvel.Brolt.SubSceneComponent")
        .Base<Engine::Behaviour>()
        .Property("scene", &C::scene)
        .Method("Init", &C::Init)
        .Method("SetActive", &C::SetActive);
}

void SubSceneComponentCameras::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SubSceneComponentCameras>(module, "Corvel.Brolt.SubSceneComponentCameras")
        .Base<SubSceneComponent>();
}

void SubSceneComponentGlobalCameras::DescribeType(Engine::Reflect::Module& module) {
    using C = SubSceneComponentGlobalCameras;
    // _camera is Private without Stored, unlike _activeByDefault, since Init finds it at run time.
    Engine::ComponentClass<C>(module, "Corvel.Brolt.SubSceneComponentGlobalCameras")
        .Base<SubSceneComponent>()
        .Field("_camera", &C::_camera, Engine::Reflect::Private);
}

void SubSceneComponentSceneNodes::DescribeType(Engine::Reflect::Module& module) {
    using C = SubSceneComponentSceneNodes;
    Engine::ComponentClass<C>(module, "Corvel.Brolt.SubSceneComponentSceneNodes")
        .Base<SubSceneComponent>()
        .Field("sceneNodes", &C::sceneNodes);
}

void SubSceneComponentMessages::DescribeType(Engine::Reflect::Module& module) {
    using C = SubSceneComponentMessages;
    Engine::ComponentClass<C>(module, "Corvel.Brolt.SubSceneComponentMessages")
        .Base<SubSceneComponent>()
        .Field("enableMessages", &C::enableMessages)
        .Field("disableMessages", &C::disableMessages);
}

void SubSceneInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SubSceneInfo>(module, "Corvel.Brolt.SubSceneInfo").Base<DB::DBItem>();
}

}  // namespace Corvel::Brolt
