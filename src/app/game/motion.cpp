/*
 * Moves a node to a world pose over time with a routine. All MoveTo overloads end in the one
 * taking a pose and a duration, which stops the running move and starts C_Move. The routine
 * samples one curve for position and another for rotation each frame, then sets the exact end
 * pose.
 */
#include "app/game/motion.h"

#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/math/mathf.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

Engine::RoutineHandle Motion::MoveTo(const Engine::Ref<Engine::Transform>& target) {
    return MoveTo(target, defaultTime);
}

Engine::RoutineHandle Motion::MoveTo(const Engine::Ref<Engine::Transform>& target, float duration) {
    // The pose is read once, so a target that moves later is not followed. The target must be set,
    // as it is dereferenced here.
    return MoveTo(target->position(), target->rotation(), duration);
}

Engine::RoutineHandle Motion::MoveTo(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    return MoveTo(position, rotation, defaultTime);
}

Engine::RoutineHandle Motion::MoveTo(const Engine::Vector3& position, const Engine::Quaternion& rotation,
                                     float duration) {
    // Stops every routine of this component, not just a move, so a second kind of routine added
    // here would be cut off as well.
    StopAllRoutines();
    return StartRoutine(C_Move(position, rotation, duration));
}

// The arguments are taken by value because the routine outlives the call; references could dangle
// after the first yield.
Engine::Routine Motion::C_Move(Engine::Vector3 position, Engine::Quaternion rotation, float duration) {
    co_yield nullptr;
    Engine::Transform& self = transform();
    // Start pose and time are read after the first yield, so changes made to the node during that
    // wait count as the start.
    const Engine::Vector3 startPosition = self.position();
    const Engine::Quaternion startRotation = self.rotation();
    const float startTime = Engine::Time::time();
    // A zero or negative duration skips the loop, so the division by it is not reached and the
    // node jumps to the end.
    while (Engine::Time::time() - startTime < duration) {
        const float t = (Engine::Time::time() - startTime) / duration;
        // The curve may overshoot, but the clamp keeps the node between start and end. With
        // duration 0.5 and 0.125 elapsed, t is 0.25; if the curve gives 0.25, a move from x = 2 to
        // 10 stands at 4.
        const float moved = Engine::Mathf::Clamp01(_translationFunc.Evaluate(t));
        const float turned = Engine::Mathf::Clamp01(_rotationFunc.Evaluate(t));
        self.SetPositionAndRotation(startPosition + (position - startPosition) * moved,
                                    Engine::Quaternion::Lerp(startRotation, rotation, turned));
        co_yield Engine::Yield::EndOfFrame();
    }
    // The last sample falls short of t = 1 and a curve need not end at 1, so the end pose is set
    // outright.
    self.SetPositionAndRotation(position, rotation);
}

void Motion::DescribeType(Engine::Reflect::Module& module) {
    using Handle = Engine::RoutineHandle;
    using Vector3 = Engine::Vector3;
    using Quaternion = Engine::Quaternion;
    Engine::ComponentClass<Motion>(module, "Corvel.Brolt.Motion")
        .Base<Engine::Behaviour>()
        .Field("_translationFunc", &Motion::_translationFunc, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_rotationFunc", &Motion::_rotationFunc, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("defaultTime", &Motion::defaultTime)
        .Method<Handle(const Engine::Ref<Engine::Transform>&)>("MoveTo", &Motion::MoveTo)
        .Method<Handle(const Engine::Ref<Engine::Transform>&, float)>("MoveTo", &Motion::MoveTo)
        .Method<Handle(const Vector3&, const Quaternion&)>("MoveTo", &Motion::MoveTo)
        .Method<Handle(const Vector3&, const Quaternion&, float)>("MoveTo", &Motion::MoveTo);
}

}  // namespace Corvel::Brolt
