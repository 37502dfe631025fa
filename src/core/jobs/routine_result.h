#pragma once

#include <memory>

namespace Corvel {

// How a routine hands back a value: the caller makes a holder (shared, since the routine
// outlives the call that started it), passes it in, waits for the routine and then reads
// `resultValue`.
template <typename T>
class RoutineResult {
public:
    T resultValue{};
};

template <typename T>
using RoutineResultRef = std::shared_ptr<RoutineResult<T>>;

}  // namespace Corvel
