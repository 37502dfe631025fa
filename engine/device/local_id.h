#pragma once

#include <string>

namespace Engine {

// An id for what a machine without the real service makes once: "local-" and 16 hex digits
// from the secure random source.
std::string NewLocalId();

}  // namespace Engine
