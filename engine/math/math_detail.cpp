/*
 * Keeps the throwing and text building for bad component indexes out of line, away from the header
 * templates that call it.
 */
#include "engine/math/math_detail.h"

#include <string>

#include "engine/lang/errors.h"

namespace Engine::MathDetail {

void RaiseComponentIndex(const char* message) { throw ArgumentOutOfRangeException(message); }

void RaiseComponentIndexWithValue(const char* type, int32_t index) {
    throw ArgumentOutOfRangeException(std::string("Invalid ") + type + " index(" + std::to_string(index) + ")!");
}

}  // namespace Engine::MathDetail
