#pragma once

#include <functional>
#include <memory>

#include "engine/core/async_operation.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/enumerable.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace Corvel::Utils {

// Routines made from things that are not routines, so that a behaviour can run them or
// another routine can yield them, and conversions between 2D and 3D vectors.
class ConvertUtils {
public:
    ConvertUtils() = delete;

    // Its first step calls `action` (when set) and ends without yielding.
    static Engine::Routine ToIEnumerator(std::function<void()> action);
    // Its first step yields `handle` (waiting until that routine ends) and its next step
    // ends; an empty handle ends at the first step.
    static Engine::Routine ToIEnumerator(Engine::RoutineHandle handle);
    // Yields the plain value 0 (the next frame) until `operation` is done; none ends at once.
    static Engine::Routine ToIEnumerator(std::shared_ptr<const Engine::AsyncOperation> operation);
    // Yields each present handle of `handles`, one per step and in order, skipping empty
    // ones. The sequence is enumerated step by step and closed when the routine ends or is
    // dropped; a missing sequence raises NullReferenceException at the first step.
    static Engine::Routine ToIEnumerator(Engine::Enumerable<Engine::RoutineHandle> handles);

    static Engine::Vector3 ToVector3(const Engine::Vector2& v) { return Engine::Vector3(v.x, v.y, 0.0f); }
    static Engine::Vector2 ToVector2(const Engine::Vector3& v) { return Engine::Vector2(v.x, v.y); }
};

}  // namespace Corvel::Utils
