#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// A service's three logging switches, part of its configuration data. Copied by value;
// one byte per switch in this order, so the default value reads as the integer 0x10100.
// A value made without configuration has every switch off.
struct DebugSettings {
    // Ordinary messages.
    bool log = false;
    bool warning = false;
    bool error = false;

    // Log off, warnings on, errors on.
    static DebugSettings CreateDefault() { return DebugSettings{false, true, true}; }

    static void DescribeType(Engine::Reflect::Module& module);
};

static_assert(sizeof(DebugSettings) == 3, "one byte per switch");

}  // namespace Corvel
