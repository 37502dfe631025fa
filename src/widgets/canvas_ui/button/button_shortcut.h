#pragma once

#include "engine/canvas/canvas_events.h"
#include "engine/core/behaviour.h"
#include "engine/core/key_code.h"
#include "engine/math/vector2.h"

namespace Engine {
class SceneNode;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Extended::UI::Button {

// Presses the button on its node when `hotKey` is released, but only when nothing covers
// the button (a popup over it takes the key's click away).
class ButtonShortcut : public Engine::Behaviour {
public:
    Engine::KeyCode hotKey = Engine::KeyCode::Escape;

    // True when the node's subtree (the node included) holds no graphic on an active node.
    static bool IsEmptyButton(const Engine::SceneNode& node);
    // Raises the click of the button on this node.
    void ClickButton();
    // Raycasts at the node's screen position and clicks when the topmost hit belongs to
    // this node's button.
    void SendClick();
    // The node's position in screen pixels, through its root canvas; (0, 0) without a
    // canvas or with a root canvas of no width or height.
    static Engine::Vector2 GetScreenPosition(const Engine::SceneNode& node);
    // True when the nearest button at or above the hit is the button on `node`.
    static bool IsClickOnButton(const Engine::CanvasRaycastHit& hit, const Engine::SceneNode& node);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

}  // namespace Corvel::Extended::UI::Button
