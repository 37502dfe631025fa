#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/key_code.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/widgets/widget_camera.h"

namespace Engine {
class SceneNode;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets {

// What the key buttons share: whether a touch at the button would reach it, and the click
// a touch gives.
class GUIButtonKeyUtils {
public:
    GUIButtonKeyUtils() = delete;

    // No collider: true. Otherwise `point` (world) is cast through `camera` at the widget
    // package's UI ray, and only a first hit on `node` passes; no camera is a miss.
    static bool IsReachable(const Engine::SceneNode& node, const Engine::Collider* collider,
                            const Engine::WidgetCamera* camera, const Engine::Vector3& point);
    // The global click hook with the node, then "OnClick" to it, as a touch gives them.
    // False when the hook destroyed the node.
    static bool SendClick(Engine::SceneNode& node);
};

// Presses the button on its node when its key goes down, if the button is reachable.
class GUIButtonInputKey : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::KeyCode keyCode = Engine::KeyCode::None;
    Engine::Ref<Engine::WidgetCamera> _camera;
    Engine::Ref<Engine::Collider> _myCollider;

    // The hook and the click message, exactly as a touch.
    virtual void GotClick();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void Update() override;
};

// A key button that only runs its messages.
class GUIButtonInputKeyMessage : public GUIButtonInputKey {
public:
    std::vector<Delegates::MessageDelegate> messages;

    void GotClick() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A key button whose key test is its subclass's.
class GUIButtonInputKeyBase : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> messages;
    bool noClickEvent = false;
    Engine::Ref<Engine::WidgetCamera> _camera;
    Engine::Ref<Engine::Collider> _myCollider;

    // Was the key pressed down in this frame.
    virtual bool CheckInput() = 0;
    // Unless noClickEvent, the click a touch gives (SendClick); then the messages.
    virtual void GotClick();
    void SendClick();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace Corvel::Widgets
