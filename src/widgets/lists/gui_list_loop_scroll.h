#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/gui_list_layouts.h"

namespace Engine {
class WidgetPanel;
class WidgetScrollView;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets {

// Makes the fixed-cell grid list on its node endless: after every frame it moves each item
// form by whole list extents to the copy of its place nearest the scrolled window, so
// scrolling never reaches an end. Positions always derive from those recorded at the last
// list change, so they do not drift.
class GUIListLoopScroll : public Engine::Behaviour {
public:
    struct ElementData {
        Engine::Ref<Engine::Transform> root;
        Engine::Vector3 startPosition;
        Engine::Vector2 startScroll;
    };

    Engine::Ref<GUIListGrid> _list;
    Engine::Ref<Engine::WidgetPanel> _panel;
    Engine::Ref<Engine::WidgetScrollView> _scrollView;
    Engine::Bounds _bounds;
    Engine::Vector2 _listSize;
    std::vector<ElementData> _elements;
    Engine::Vector2 _scroll;

    void OnListChanged();
    // Over the current forms' local positions: the span of x and y plus one cell.
    Engine::Vector2 GetListSize() const;
    // (offset − (center − size / 2)) / size per axis. An axis whose size is 0 or not finite
    // is not looped and gives 0 (a one-row list of zero-height cells would otherwise turn
    // every y into not-a-number).
    static Engine::Vector2 GetScroll(const Engine::Vector2& offset, const Engine::Vector2& center,
                                     const Engine::Vector2& size);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void FindParts();

    // The list the handler was added to.
    Engine::Ref<GUIListGrid> subscribed_;
};

// On an item form: at every reposition it records the content box of the scroll view above
// its list and its own local position. Nothing reads the records.
class GUIListItemLoopScroll : public Engine::Behaviour {
public:
    Engine::Ref<Forms::Lists::GUIListItemForm> _listItem;
    bool _updated = false;
    Engine::Bounds _bounds;
    Engine::Vector3 _startPosition;
    Engine::Vector3 _targetPosition;
    Engine::Ref<Engine::WidgetPanel> _panel;

    void OnReposition();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Forms::Lists::GUIListItemForm> subscribed_;
};

}  // namespace Corvel::Widgets
