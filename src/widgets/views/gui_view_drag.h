#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine {
class WidgetRoot;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// Turns the package's drags of its own node, or of any of `dragObjects`, into a scroll
// vector for bindings: screen pixels × speed × the widget root's pixel-size adjustment.
class GUIViewDrag : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data.
    Engine::Vector2 speed{1.0f, 1.0f};
    std::vector<Engine::Ref<Engine::SceneNode>> dragObjects;

    bool dragging() const { return _dragging; }
    // The setters store without telling the receivers.
    const Engine::Vector2& scroll() const { return _scroll; }
    void set_scroll(const Engine::Vector2& value) { _scroll = value; }
    Engine::Vector3 scrollVector3() const { return {_scroll.x, _scroll.y, 0.0f}; }
    // Keeps x and y.
    void set_scrollVector3(const Engine::Vector3& value) { _scroll = {value.x, value.y}; }
    // The axes swapped, so that a horizontal drag turns about the vertical axis.
    Engine::Vector3 rotationScrollVector3() const { return {_scroll.y, _scroll.x, 0.0f}; }
    float scrollX() const { return _scroll.x; }
    void set_scrollX(float value) { _scroll.x = value; }
    float scrollY() const { return _scroll.y; }
    void set_scrollY(float value) { _scroll.y = value; }

    void ResetScroll();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;

private:
    bool Concerns(const Engine::SceneNode* node) const;
    void OnDragStart(Engine::SceneNode* node);
    void OnDrag(Engine::SceneNode* node, Engine::Vector2 delta);
    void OnDragEnd(Engine::SceneNode* node);

    Engine::Event<Engine::SceneNode*>::Handler _onDragStart;
    Engine::Event<Engine::SceneNode*, Engine::Vector2>::Handler _onDrag;
    Engine::Event<Engine::SceneNode*>::Handler _onDragEnd;
    Engine::Ref<Engine::WidgetRoot> _root;
    bool _dragging = false;
    Engine::Vector2 _scroll;
};

}  // namespace Corvel::Brolt
