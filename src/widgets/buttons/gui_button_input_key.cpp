/*
 * Lets a key press act as a click on a button. Each frame's Update tests for input, picks a point
 * on the node and asks IsReachable whether a widget raycast there hits this very node; only then
 * does GotClick run. Depending on the component, GotClick sends the node a click, invokes a list
 * of messages, or does both in that order. Clicks and messages run game code that may destroy the
 * node or component, so references taken beforehand are checked after each call.
 */
#include "widgets/buttons/gui_button_input_key.h"

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/input.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"

namespace Corvel::Widgets {

namespace {

// A call may destroy the component and its list: by index, while it lives.
void InvokeWhileAlive(Engine::Behaviour& owner, std::vector<Delegates::MessageDelegate>& messages) {
    const Engine::Ref<Engine::Object> self(&owner);
    // The size is read anew on each turn, so messages appended by a call are invoked too.
    for (size_t i = 0; i < messages.size(); ++i) {
        Delegates::MessageDelegateUtils::Invoke(messages[i]);
        if (!self.IsAlive()) return;
    }
}

}  // namespace

bool GUIButtonKeyUtils::IsReachable(const Engine::SceneNode& node, const Engine::Collider* collider,
                                    const Engine::WidgetCamera* camera, const Engine::Vector3& point) {
    // Without a collider a raycast has nothing of this node to hit, so the key works with no
    // visibility test, even without a camera.
    if (collider == nullptr) return true;
    const Engine::Camera* view = camera != nullptr ? camera->cachedCamera() : nullptr;
    // With a collider but no camera the point cannot be projected, and the key is ignored.
    if (view == nullptr) return false;
    const Engine::Vector3 screen = view->WorldToScreenPoint(point);
    Engine::WidgetHit hit;
    // The hit must be this node itself: when another widget lies over the button, the raycast
    // reports that one and the key does nothing.
    return Engine::WidgetCamera::Raycast(Engine::Vector2(screen.x, screen.y), hit) && hit.node == &node;
}

bool GUIButtonKeyUtils::SendClick(Engine::SceneNode& node) {
    const Engine::Ref<Engine::SceneNode> held(&node);
    Engine::WidgetCamera::onClick.Invoke(&node);
    Engine::SceneNode* live = held.get();
    // A listener of the global click event may have destroyed the node, in which case the message
    // is not sent.
    if (live == nullptr) return false;
    live->SendMessage("OnClick", Engine::SendMessageOptions::DontRequireReceiver);
    // True means the node was still there to be sent the message, not that a component handled it.
    return true;
}

void GUIButtonInputKey::OnEnable() {
    // The camera is chosen by the node's layer at this moment; a later layer change takes effect
    // at the next enable.
    _camera = Engine::Ref<Engine::WidgetCamera>(Engine::WidgetCamera::FindCameraForLayer(sceneNode().layer()));
    _myCollider = Engine::Ref<Engine::Collider>(GetComponent<Engine::Collider>());
}

void GUIButtonInputKey::Update() {
    if (!Engine::Input::GetKeyDown(keyCode)) return;
    const Engine::Collider* collider = _myCollider.get();
    Engine::Vector3 point = transform().position();
    if (const auto* box = dynamic_cast<const Engine::BoxCollider*>(collider)) {
        // A box's center is relative to the node and has to be brought into world space. For an
        // unrotated, unscaled node at (100, 50, 0) with center (0, 20, 0) the tested point is
        // (100, 70, 0). Other colliders are tested at the node's position.
        point = transform().TransformPoint(box->center());
    }
    if (!GUIButtonKeyUtils::IsReachable(sceneNode(), collider, _camera.get(), point)) return;
    GotClick();
}

void GUIButtonInputKey::GotClick() { GUIButtonKeyUtils::SendClick(sceneNode()); }

void GUIButtonInputKeyMessage::GotClick() { InvokeWhileAlive(*this, messages); }

// The collider is looked up once here, while the camera is looked up again at each enable.
void GUIButtonInputKeyBase::Awake() { _myCollider = Engine::Ref<Engine::Collider>(GetComponent<Engine::Collider>()); }

void GUIButtonInputKeyBase::OnEnable() {
    _camera = Engine::Ref<Engine::WidgetCamera>(Engine::WidgetCamera::FindCameraForLayer(sceneNode().layer()));
}

void GUIButtonInputKeyBase::Update() {
    if (!CheckInput()) return;
    const Engine::Collider* collider = _myCollider.get();
    // The center of the bounds serves any kind of collider and needs no transform, unlike the box
    // center in GUIButtonInputKey.
    const Engine::Vector3 point = collider != nullptr ? collider->bounds().center : transform().position();
    if (!GUIButtonKeyUtils::IsReachable(sceneNode(), collider, _camera.get(), point)) return;
    GotClick();
}

void GUIButtonInputKeyBase::SendClick() { GUIButtonKeyUtils::SendClick(sceneNode()); }

void GUIButtonInputKeyBase::GotClick() {
    if (!noClickEvent) {
        const Engine::Ref<Engine::Object> self(this);
        SendClick();
        // The click may have destroyed this component, and its message list with it, so nothing of
        // it may be touched before this check.
        if (!self.IsAlive()) return;
    }
    InvokeWhileAlive(*this, messages);
}

void GUIButtonInputKey::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIButtonInputKey;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIButtonInputKey")
        .Base<Engine::Behaviour>()
        .Field("keyCode", &T::keyCode)
        .Field("_camera", &T::_camera, Engine::Reflect::Private)
        .Field("_myCollider", &T::_myCollider, Engine::Reflect::Private)
        .Method("GotClick", &T::GotClick);
}

void GUIButtonInputKeyMessage::DescribeType(Engine::Reflect::Module& module) {
    // The key code and the cached references come from the base type; only the message list is
    // added.
    Engine::ComponentClass<GUIButtonInputKeyMessage>(module, "Corvel.Widgets.GUIButtonInputKeyMessage")
        .Base<GUIButtonInputKey>()
        .Field("messages", &GUIButtonInputKeyMessage::messages);
}

void GUIButtonInputKeyBase::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIButtonInputKeyBase;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIButtonInputKeyBase")
        .Base<Engine::Behaviour>()
        .Field("messages", &T::messages)
        .Field("noClickEvent", &T::noClickEvent)
        .Field("_camera", &T::_camera, Engine::Reflect::Private)
        .Field("_myCollider", &T::_myCollider, Engine::Reflect::Private)
        .Method("CheckInput", &T::CheckInput)
        .Method("GotClick", &T::GotClick)
        .Method("SendClick", &T::SendClick);
}

}  // namespace Corvel::Widgets
