#pragma once

#include <cstddef>

namespace Engine::detail {
struct ObjectControl;
}

namespace Corvel::Delegates {

// A bound property read or write in its direct form, copied out of a property delegate by
// a caller that runs it many times (a source's pass list): the call, the typed accessor it
// is bound to, and the liveness block of an engine-object target (null for other
// targets). Only the delegate that made it knows how to run it; whoever keeps a copy
// also keeps the delegate's binding hold, which owns what it points into.
struct DirectAccess {
    void (*call)() = nullptr;
    alignas(void*) std::byte bound[2 * sizeof(void*)] = {};
    const Engine::detail::ObjectControl* liveness = nullptr;
};

}  // namespace Corvel::Delegates
