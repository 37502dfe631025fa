#include "race/ride_finish_point.h"

#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void RideFinishPoint::Awake() { _transform = Engine::Ref<Engine::Transform>(&transform()); }

float RideFinishPoint::positionZ() const {
    const Engine::Transform* t = _transform.get();
    return (t != nullptr ? *t : transform()).position().z;
}

void RideFinishPoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideFinishPoint>(module, "Corvel.Brolt.RideFinishPoint").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
