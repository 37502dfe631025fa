#pragma once

#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/lists/gui_list.h"

namespace Engine {
class WidgetScrollView;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets {

// Brings the list item form showing the bound selected item into the scroll view's window.
class ScrollFocusOnListItem : public Engine::Behaviour {
public:
    // Set from scene data.
    Delegates::PropertyDelegate selectedItemProperty;
    bool usePivot = false;
    // Filled at creation when not set: the view on this node, the first list below it.
    Engine::Ref<Engine::WidgetScrollView> _scrollView;
    Engine::Ref<Forms::Lists::GUIList> _list;

    // Nothing when no current form holds the bound item (the same object).
    void SetFocusOnSelectedListItem(bool immediate);
    void ResetFocus() { SetFocusOnSelectedListItem(false); }
    void ResetFocusImmediate() { SetFocusOnSelectedListItem(true); }
    // The view's restrict-within-panel setting.
    bool useBorders() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

}  // namespace Corvel::Widgets

namespace Corvel::Brolt {

// Brings its own node into the scroll view's window.
class ScrollFocusObject : public Engine::Behaviour {
public:
    // Set from scene data.
    bool usePivot = false;
    Engine::Ref<Engine::WidgetScrollView> scrollView;

    void SetFocusOnSelectedListItem(bool immediate);
    void ResetFocus() { SetFocusOnSelectedListItem(false); }
    void ResetFocusImmediate() { SetFocusOnSelectedListItem(true); }
    bool useBorders() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Offers the scroll position of a map's panel (its node's local x and y) to bound nodes.
class GUIViewMapScroll : public Forms::Binding::GUIViewDataSource {
public:
    // The node of the scrolled panel.
    Engine::Ref<Engine::Transform> target;

    float x() const;
    float y() const;
    // Focuses the target's panel on `offset`, without bounds.
    void SetFocus(const Engine::Vector3& offset, bool immediate);

    static void DescribeType(Engine::Reflect::Module& module);
};

// Follows a map's scroll position, scaled by the zoom factor, every frame.
class GUIViewMapScrollObject : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<GUIViewMapScroll> scroll;
    float zoomFactor = 1.0f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

// An item's place in its scroll view's space and its distance from the window's centre in
// units of maxDistance.
class ScrollViewItemFocus : public Engine::Behaviour {
public:
    // Set from scene data.
    float maxDistance = 0.0f;

    Engine::Ref<Engine::WidgetScrollView> _scrollRoot;
    Engine::Ref<Engine::Transform> _root;
    Engine::Ref<Engine::Transform> _transform;
    float _rootScale = 0.0f;
    bool _started = false;

    // (0, 0, 0) before its first frame.
    Engine::Vector3 localPosition() const;
    // 0 before its first frame, and with a maxDistance of 0 or less (an unset one would give
    // an infinite distance, or not-a-number at the centre).
    float currentDistance() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
};

}  // namespace Corvel::Brolt
