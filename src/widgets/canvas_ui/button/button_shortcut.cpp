/*
 * Turns the release of a key into a click on the node's button. Update chooses between two ways: a
 * node without an active graphic offers the raycast nothing to hit and is clicked directly, while
 * a node with one must first win a raycast at its own screen position. Both ways end in
 * ClickButton, which raises onClick itself and does nothing when the node has no button.
 */
#include "widgets/canvas_ui/button/button_shortcut.h"

#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_button.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/core/component_factory.h"
#include "engine/core/input.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/device/device.h"

namespace Corvel::Extended::UI::Button {

bool ButtonShortcut::IsEmptyButton(const Engine::SceneNode& node) {
    // Inactive nodes are left out of the search.
    return node.GetComponentInChildren<Engine::CanvasGraphic>(false) == nullptr;
}

void ButtonShortcut::ClickButton() {
    if (Engine::CanvasButton* button = GetComponent<Engine::CanvasButton>()) {
        button->onClick.Invoke();
    }
}

Engine::Vector2 ButtonShortcut::GetScreenPosition(const Engine::SceneNode& node) {
    const auto* canvas = node.GetComponentInParent<Engine::Canvas>();
    if (canvas == nullptr) {
        return {0.0f, 0.0f};
    }
    const Engine::Canvas* root = canvas->rootCanvas();
    if (root == nullptr) {
        root = canvas;
    }
    const Engine::RectTransform& space = root->rectTransform();
    const Engine::Rect rect = space.rect();
    if (rect.width == 0.0f || rect.height == 0.0f) {
        return {0.0f, 0.0f};
    }
    const Engine::Vector3 p = space.InverseTransformPoint(node.transform().position());
    // The root's local origin is taken as the centre of its rectangle, so half the size moves the
    // range to start at zero. With a 1000 x 500 root, a 1920 x 1080 screen and p at (250, -125),
    // the fractions are 0.75 and 0.25 and the result is (1440, 270).
    return {(rect.width / 2.0f + p.x) / rect.width * static_cast<float>(Engine::Device::screenWidth()),
            (rect.height / 2.0f + p.y) / rect.height * static_cast<float>(Engine::Device::screenHeight())};
}

bool ButtonShortcut::IsClickOnButton(const Engine::CanvasRaycastHit& hit, const Engine::SceneNode& node) {
    const Engine::SceneNode* hitNode = hit.node.get();
    if (hitNode == nullptr) {
        return false;
    }
    const auto* own = node.GetComponent<Engine::CanvasButton>();
    // The search goes upward from the hit, so a hit on a label or icon inside the button counts.
    // The null test matters: without it, a node with no button would match a hit that has no
    // button above it.
    return own != nullptr && hitNode->GetComponentInParent<Engine::CanvasButton>() == own;
}

void ButtonShortcut::SendClick() {
    std::vector<Engine::CanvasRaycastHit> hits;
    Engine::CanvasEvents::Current().RaycastAll(GetScreenPosition(sceneNode()), hits);
    if (hits.empty()) {
        return;
    }
    // Only the first hit is looked at; a foreign element in front of the button ends the attempt
    // even when the button is among the later hits.
    if (IsClickOnButton(hits.front(), sceneNode())) {
        ClickButton();
    }
}

void ButtonShortcut::Update() {
    if (!Engine::Input::GetKeyUp(hotKey)) {
        return;
    }
    if (IsEmptyButton(sceneNode())) {
        ClickButton();
    } else {
        SendClick();
    }
}

void ButtonShortcut::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ButtonShortcut>(module, "Corvel.Extended.UI.Button.ButtonShortcut")
        .Base<Engine::Behaviour>()
        .Field("hotKey", &ButtonShortcut::hotKey);
}

}  // namespace Corvel::Extended::UI::Button
