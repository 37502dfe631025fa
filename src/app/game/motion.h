#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// Eases its node to a world pose along two curves over 0 ... 1, one move at a time: a new
// move replaces the running one. Meant for bound messages in scene data.
class Motion : public Engine::Behaviour {
public:
    Engine::AnimationCurve _translationFunc;
    Engine::AnimationCurve _rotationFunc;
    float defaultTime = 0.5f;

    // To the target's world pose as it is now.
    Engine::RoutineHandle MoveTo(const Engine::Ref<Engine::Transform>& target);
    Engine::RoutineHandle MoveTo(const Engine::Ref<Engine::Transform>& target, float duration);
    Engine::RoutineHandle MoveTo(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    Engine::RoutineHandle MoveTo(const Engine::Vector3& position, const Engine::Quaternion& rotation, float duration);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // Waits a frame, then eases from wherever the node is then; lands exactly on the end.
    Engine::Routine C_Move(Engine::Vector3 position, Engine::Quaternion rotation, float duration);
};

}  // namespace Corvel::Brolt
