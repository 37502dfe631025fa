/*
 * Wraps an action, a routine handle, an asynchronous operation or a sequence of handles as a
 * coroutine. The parameters are taken by value, so they live in the coroutine's frame and outlast
 * the call.
 */
#include "utility/values/convert_utils.h"

#include <utility>

#include "core/jobs/common_utils.h"

namespace Corvel::Utils {

Engine::Routine ConvertUtils::ToIEnumerator(std::function<void()> action) {
    CommonUtils::SafeInvoke(action);
    co_return;
}

Engine::Routine ConvertUtils::ToIEnumerator(Engine::RoutineHandle handle) {
    if (handle) {
        co_yield std::move(handle);
    }
}

Engine::Routine ConvertUtils::ToIEnumerator(std::shared_ptr<const Engine::AsyncOperation> operation) {
    // Tested before the first yield, so an operation already finished costs no frame.
    while (operation != nullptr && !operation->isDone()) {
        co_yield 0;
    }
}

Engine::Routine ConvertUtils::ToIEnumerator(Engine::Enumerable<Engine::RoutineHandle> handles) {
    Engine::Enumerator<Engine::RoutineHandle> each = handles.GetEnumerator();
    while (each.MoveNext()) {
        if (each.Current()) {
            co_yield each.Current();
        }
    }
}

}  // namespace Corvel::Utils
