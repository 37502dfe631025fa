#pragma once

#include "engine/lang/errors.h"

namespace Corvel::Utils {

// The system's one error for a sequence that has no item to give (First, Last, Average,
// Max, Min, MinElement, MaxElement). Always the same message, no other data; known to
// callers as LinqReplacement::EmptyListException.
class EmptyListException : public Engine::InvalidOperationException {
public:
    EmptyListException();
    ~EmptyListException() override;
};

}  // namespace Corvel::Utils
