#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "forms/binding/gui_list_selection.h"

namespace Engine {
class WidgetScrollView;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets::Scroll {

// A snapping carousel: whenever the player is not dragging, the view eases (on unscaled
// time) towards the focus target: one chosen by code until it is reached or a drag starts,
// else the direct child of the content root nearest the window's centre.
class ScrollFocus : public Engine::Behaviour {
public:
    Engine::Event<> onFocusTargetChanged;
    // Set from scene data.
    Engine::Ref<Engine::WidgetScrollView> _scrollView;
    Engine::Ref<Engine::Transform> _contentRoot;
    float _autoFocusSpeed = 8.0f;
    float _endStepSize = 1.0f;

    bool _isScrolling = false;
    Engine::Ref<Engine::Transform> _customFocusTarget;
    Engine::Ref<Engine::Transform> _focusTarget;

    Engine::Ref<Engine::WidgetScrollView> scrollView() const { return _scrollView; }
    void set_scrollView(const Engine::Ref<Engine::WidgetScrollView>& value) { _scrollView = value; }
    Engine::Ref<Engine::Transform> focusTarget() const { return _focusTarget; }
    bool isScrolling() const { return _isScrolling; }

    // The code target, else the nearest child; raises onFocusTargetChanged on a change.
    // False when a handler destroyed this component.
    bool UpdateFocusTarget();
    void UpdateFocusPosition(Engine::Transform& target, bool immediate);
    void SetFocusTarget(Engine::Transform* target, bool immediate);
    void ClearFocusTarget();
    bool IsScrollEnd(const Engine::Vector2& difference) const {
        return IsScrollEnd(difference.x) && IsScrollEnd(difference.y);
    }
    bool IsScrollEnd(float difference) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

// Ties a carousel to a list selection both ways: a selected item eases the carousel to its
// form, and a form the carousel comes to rest on has its item selected.
class ScrollFocusListSelection : public Engine::Behaviour {
public:
    // Set from scene data.
    bool _updateFocusItemOnScroll = false;
    Engine::Ref<Forms::Binding::GUIListSelection> _selection;

    Engine::Ref<Engine::Transform> _currentTransform;
    Engine::Ref<ScrollFocus> _scrollFocus;

    void SetFocusOnSelected() { SetFocusOnSelectedItem(SelectedItem(), false); }
    void SetFocusOnSelectedImmediate() { SetFocusOnSelectedItem(SelectedItem(), true); }
    void SetFocusOnSelectedItem(const Engine::Any& item, bool immediate);
    // The item of the list item form on the node, or none.
    static Engine::Any GetItemFromTransform(const Engine::Transform& node);
    // The form (in the selection's lists, in order) whose item is that same object.
    Engine::Transform* FindTargetForItem(const Engine::Any& item) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnSelectionChanged() { SetFocusOnSelected(); }
    Engine::Any SelectedItem() const;

    Engine::Ref<Forms::Binding::GUIListSelection> subscribed_;
};

// Puts a scroll view back at its start at once.
class ScrollReset : public Engine::Behaviour {
public:
    Engine::Ref<Engine::WidgetScrollView> _scrollView;

    void ResetScrollImmediate();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
};

// A diagnostic: records, every frame, the panel node's world position, the scroll position,
// that position's world point and the point halfway between. Nothing reads them.
class ScrollCenterTest : public Engine::Behaviour {
public:
    Engine::Ref<Engine::WidgetScrollView> _scrollView;
    Engine::Vector3 _basePosition;
    Engine::Vector2 _offset;
    Engine::Vector3 _offsetPosition;
    Engine::Vector3 _totalPosition;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

}  // namespace Corvel::Widgets::Scroll
