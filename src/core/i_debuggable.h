#pragma once

#include "core/debug_settings.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// A service with logging switches of its own; it logs only through DebuggableUtils.
class IDebuggable {
public:
    virtual ~IDebuggable() = default;

    virtual DebugSettings debugSettings() const = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
