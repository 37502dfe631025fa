#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class Transform;
}

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The finish line inside the finish piece: its world z is progress 1.
class RideFinishPoint : public Engine::Behaviour {
public:
    float positionZ() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Transform> _transform;
};

}  // namespace Corvel::Brolt
