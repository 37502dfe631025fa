#pragma once

#include <cstdint>
#include <vector>

#include "binding/delegates/property_delegate.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Binding {

enum class ConditionMode : int32_t { And = 0, Or = 1 };

// Flags combined into one test, kept in scene data as a record.
struct ConditionDelegate {
    struct ConditionElement {
        bool inverse = false;
        Delegates::PropertyDelegate property;
    };

    bool inverse = false;
    ConditionMode conditionMode = ConditionMode::And;
    std::vector<ConditionElement> conditions;

    // Binds each element's property as a flag, in order; false at the first failure.
    bool Initialize();
    // Each element is its property's value XOR its inverse; And: all of them (true for
    // none), Or: any (false for none); then XOR inverse.
    bool IsConditionCorrect();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Binding
