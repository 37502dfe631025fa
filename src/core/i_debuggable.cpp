/*
 * Registers the interface and its debugSettings property with the reflection module by name.
 */
#include "core/i_debuggable.h"

#include "engine/reflect/module.h"

namespace Corvel {

void IDebuggable::DescribeType(Engine::Reflect::Module& module) {
    module.Interface<IDebuggable>("Corvel.IDebuggable").Property("debugSettings", &IDebuggable::debugSettings);
}

}  // namespace Corvel
