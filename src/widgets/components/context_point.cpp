#include "widgets/components/context_point.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget.h"

namespace Corvel::Brolt {

namespace {

float ScaleRatio(float scale, float relative) { return relative == 0.0f ? 0.0f : scale / relative; }

}  // namespace

Engine::Bounds ContextPoint::CalculateWidgetBounds(const Engine::Transform& relativeTo, const Engine::Widget& widget) {
    const Engine::Transform& node = widget.transform();
    const Engine::Vector3 center = relativeTo.InverseTransformPoint(node.position());
    const Engine::Vector3 scale = node.lossyScale();
    const Engine::Vector3 relative = relativeTo.lossyScale();
    const Engine::Vector3 size(ScaleRatio(scale.x, relative.x) * static_cast<float>(widget.width()),
                               ScaleRatio(scale.y, relative.y) * static_cast<float>(widget.height()), 0.0f);
    return Engine::Bounds(center, size);
}

void ContextPoint::UpdatePoint() {
    const Engine::Transform* target = _target.get();
    if (target == nullptr) {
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
    const Engine::Bounds box = CalculateWidgetBounds(transform(), *widget);
    _inBounds = box.Contains(point);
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
