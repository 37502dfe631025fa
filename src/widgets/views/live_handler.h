#pragma once

#include "engine/core/ref.h"
#include "engine/lang/delegate.h"

namespace Corvel::Brolt {

// An event handler that calls `method` on `component` only while the component lives and
// is active and enabled. A raise calls the handlers it started with, so one whose component
// an earlier handler destroyed or disabled would otherwise still be called.
template <typename T, typename... Args>
Engine::Action<Args...> LiveHandler(T& component, void (T::*method)(Args...)) {
    return Engine::Action<Args...>([self = Engine::Ref<T>(&component), method](Args... args) {
        T* live = self.get();
        if (live != nullptr && live->isActiveAndEnabled()) (live->*method)(args...);
    });
}

}  // namespace Corvel::Brolt
