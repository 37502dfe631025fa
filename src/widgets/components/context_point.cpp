/*
 * Brings a target's world position into this node's local space and limits it to the box of an
 * optional widget, storing the point and whether it lay inside.
 */
#include "widgets/components/context_point.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget.h"
#include "widgets/lists/gui_view_list_items_check_bounds.h"

namespace Corvel::Brolt {

void ContextPoint::UpdatePoint() {
    const Engine::Transform* target = _target.get();
    if (target == nullptr) {
        // Without a target the position is zero and counts as inside.
        _inBounds = true;
        _position = Engine::Vector3();
        return;
    }
    const Engine::Vector3 point = transform().InverseTransformPoint(target->position());
    _position = point;
    const Engine::Widget* widget = boundsWidget.get();
    if (widget == nullptr) {
        _inBounds = true;
        return;
    }
    // The box is taken relative to this transform, to be compared with the local point.
    const Engine::Bounds box = Widgets::GUIViewListItemsCheckBounds::CalculateWidgetBounds(transform(), *widget);
    _inBounds = box.Contains(point);
    // If the box spans x from -50 to 50, a point at x 80 gives 50 here and `inBounds` false; a
    // point inside stays as it is.
    _position = box.ClosestPoint(point);
}

void ContextPoint::DescribeType(Engine::Reflect::Module& module) {
    using T = ContextPoint;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ContextPoint")
        .Base<Engine::Behaviour>()
        .Field("boundsWidget", &T::boundsWidget)
        .Field("_target", &T::_target, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("target", &T::target, &T::set_target)
        .Property("position", &T::position)
        .Property("inBounds", &T::inBounds)
        .Method("UpdatePoint", &T::UpdatePoint);
}

}  // namespace Corvel::Brolt
