#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"
#include "engine/math/vector2.h"
#include "utility/scene/hierarchy_change_handler.h"

namespace Engine {
class Camera;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// Fires `onSwipe` once per drag, when the drag's summed delta × speed reaches `power`. It
// follows drags of its own node, or every drag with `ignoreLayers`.
class GUISwipe : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Vector2 speed{1.0f, 1.0f};
    float power = 1.0f;
    bool ignoreLayers = false;
    std::vector<Delegates::MessageDelegate> onSwipe;
    // Run time.
    Engine::Vector2 currentSpeed;
    bool swipe = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Follows(const Engine::SceneNode* node) const { return ignoreLayers || node == &sceneNode(); }
    void OnDragStart(Engine::SceneNode* node);
    void OnDrag(Engine::SceneNode* node, Engine::Vector2 delta);

    Engine::Event<Engine::SceneNode*>::Handler _dragStart;
    Engine::Event<Engine::SceneNode*, Engine::Vector2>::Handler _drag;
};

// Scales a widget root that stands in front of a perspective camera so that one unit spans
// half the visible height at its distance. Done at the first frame and on Reset.
class PerspectiveCameraWidgetRoot : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Ref<Engine::Camera> camera;

    void Reset();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override { Reset(); }
};

// Keeps a local context's widgets above the widget it is attached to: at each hierarchy
// change every widget below the link sits at its own depth plus the depth of the first
// widget on the parent or above it. The shift applied is recorded, so attaching the same
// context again never adds it twice.
class LocalContextWidgetDepthLink : public Engine::Behaviour, public Utils::IHierarchyChangeHandler {
public:
    // Run time: the parent depth the widgets stand on now.
    int32_t _appliedDepth = 0;

    void ResetDepth();
    void OnHierarchyChanged() override { ResetDepth(); }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
