#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/math/vector3.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/lists/gui_list.h"
#include "forms/views/gui_item_view.h"

namespace Engine {
class Widget;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets {

// What the check of one list item found, for arrows, fades or edge markers bound to it.
class GUIItemViewListItemCheckBounds : public GUIItemView {
public:
    // The point of the item that is checked (set by the item form's configuration).
    Engine::Ref<Engine::Transform> target_;
    Engine::Vector3 targetLocalPosition_;
    bool inInnerBounds_ = false;
    bool inOuterBounds_ = false;
    Engine::Vector3 direction_;
    Engine::Vector3 innerClosestPosition_;
    Engine::Vector3 outerClosestPosition_;

    Engine::Ref<Engine::Transform> target() const { return target_; }
    void set_target(const Engine::Ref<Engine::Transform>& value) { target_ = value; }
    const Engine::Vector3& targetLocalPosition() const { return targetLocalPosition_; }
    void set_targetLocalPosition(const Engine::Vector3& value) { targetLocalPosition_ = value; }
    bool inInnerBounds() const { return inInnerBounds_; }
    void set_inInnerBounds(bool value) { inInnerBounds_ = value; }
    bool inOuterBounds() const { return inOuterBounds_; }
    void set_inOuterBounds(bool value) { inOuterBounds_ = value; }
    const Engine::Vector3& direction() const { return direction_; }
    void set_direction(const Engine::Vector3& value) { direction_ = value; }
    const Engine::Vector3& innerClosestPosition() const { return innerClosestPosition_; }
    void set_innerClosestPosition(const Engine::Vector3& value) { innerClosestPosition_ = value; }
    const Engine::Vector3& outerClosestPosition() const { return outerClosestPosition_; }
    void set_outerClosestPosition(const Engine::Vector3& value) { outerClosestPosition_ = value; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The item view's refresh, then the bound receivers learn the new values.
    void OnRefresh() override;
};

// Every frame, tells each item of the list on its node where the item's target lies
// against an inner and an outer frame widget. The items are found again at every change
// of the list; forms without a check-bounds view are not tracked.
class GUIViewListItemsCheckBounds : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data.
    Engine::Ref<Engine::Widget> innerWidget;
    Engine::Ref<Engine::Widget> outerWidget;

    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Forms::Lists::GUIList> _list;
    std::vector<Engine::Ref<GUIItemViewListItemCheckBounds>> _items;

    void FindListItems();
    // A box centred on the widget node's world position in `relativeTo`'s space, sized by
    // the widget's width and height times the node's world scale over relativeTo's (0 on
    // an axis where relativeTo has no scale), whatever the widget's pivot.
    static Engine::Bounds CalculateWidgetBounds(const Engine::Transform& relativeTo, const Engine::Widget& widget);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Engine::Ref<Forms::Lists::GUIList> subscribed_;
};

}  // namespace Corvel::Widgets
