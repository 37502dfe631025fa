#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/key_code.h"
#include "engine/lang/event.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Engine {

class Camera;
class SceneNode;
class WidgetCamera;

// What the UI ray cast found: the collider's node, the point where the camera's ray meets
// its box (world space), the widget depth it was ordered by (the widget on the node, else
// the greatest among the widgets below it), its distance along the ray and the camera.
struct WidgetHit {
    SceneNode* node = nullptr;
    Vector3 point;
    int32_t depth = 0;
    float distance = 0.0f;
    WidgetCamera* camera = nullptr;
};

// Marks the camera on its node as drawing widgets: orthographic, of size 1, for a root
// scaled to 2 units of height, with clip planes 10 units either side of its node.
//
// It also turns the mouse and touches into events on the widget nodes its ray hits (the
// player's widget events run the pass, docs/widgets.md "Events"): each event is raised on
// the static event of its name and then sent by name to the hit node's components.
class WidgetCamera : public Behaviour {
public:
    // The camera on the same node, or null.
    Camera* cachedCamera() const;

    // The enabled widget camera of greatest depth whose culling mask holds `layer`, or null.
    static WidgetCamera* FindCameraForLayer(int32_t layer);

    // The layers whose colliders it hits: the camera's culling mask until set.
    int32_t eventReceiverMask() const;
    void set_eventReceiverMask(int32_t value) {
        eventReceiverMask_ = value;
        eventReceiverMaskSet_ = true;
    }
    bool useMouse() const { return useMouse_; }
    void set_useMouse(bool value) { useMouse_ = value; }
    bool useTouch() const { return useTouch_; }
    void set_useTouch(bool value) { useTouch_ = value; }
    // Screen pixels a press must move from where it began to become a drag.
    float mouseDragThreshold() const { return mouseDragThreshold_; }
    void set_mouseDragThreshold(float value) { mouseDragThreshold_ = value; }
    float touchDragThreshold() const { return touchDragThreshold_; }
    void set_touchDragThreshold(float value) { touchDragThreshold_ = value; }

    // The UI ray cast: widget cameras from the greatest camera depth down, the first with a
    // hit wins. No physics query is made.
    static bool Raycast(Vector2 screenPoint, WidgetHit& hit);
    // This camera's nearest hit at the point (see WidgetEvents::RaycastCamera).
    bool RaycastThis(Vector2 screenPoint, WidgetHit& hit);

    // The node with keyboard focus; setting it sends "OnSelect"(false) to the old one and
    // "OnSelect"(true) to the new one. Null when none.
    static SceneNode* selectedObject();
    static void set_selectedObject(SceneNode* node);

    // Game code may raise these too (a key button's click: onClick, then "OnClick").
    static inline Event<SceneNode*, bool> onPress;
    static inline Event<SceneNode*> onClick;
    static inline Event<SceneNode*> onDragStart;
    // The delta in screen pixels since the last drag event.
    static inline Event<SceneNode*, Vector2> onDrag;
    static inline Event<SceneNode*> onDragEnd;
    static inline Event<SceneNode*, bool> onSelect;
    static inline Event<SceneNode*, KeyCode> onKey;

    static void DescribeType(Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int32_t eventReceiverMask_ = -1;
    bool eventReceiverMaskSet_ = false;
    bool useMouse_ = true;
    bool useTouch_ = true;
    float mouseDragThreshold_ = 5.0f;
    float touchDragThreshold_ = 20.0f;
};

}  // namespace Engine
