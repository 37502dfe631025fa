/*
 * Returns CORVEL_VERSION through a function, so callers need no such definition themselves.
 */
#include "engine/engine.h"

namespace Engine {

const char* Version() { return CORVEL_VERSION; }

}  // namespace Engine
