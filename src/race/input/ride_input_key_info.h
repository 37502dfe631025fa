#pragma once

#include <vector>

#include "app/db/db_item.h"
#include "engine/core/key_code.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One logical key of the race input (throttle, brake, a lean, nitro). The race reads every
// registered item of this type.
class RideInputKeyInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// A keyboard binding for keyboard-driven buttons: any key, or any of `keys`.
class KeyboardInputKeyInfo : public DB::DBItem {
public:
    bool anyKey = false;
    std::vector<Engine::KeyCode> keys;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
