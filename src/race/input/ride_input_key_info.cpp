/*
 * Describes the logical key and the keyboard binding to the reflection module, both as database
 * items.
 */
#include "race/input/ride_input_key_info.h"

#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RideInputKeyInfo::DescribeType(Engine::Reflect::Module& module) {
    // No fields: a key is told apart by the object itself, as RideInputState compares pointers.
    Engine::AssetClass<RideInputKeyInfo>(module, "Corvel.Brolt.RideInputKeyInfo").Base<DB::DBItem>();
}

void KeyboardInputKeyInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<KeyboardInputKeyInfo>(module, "Corvel.Brolt.KeyboardInputKeyInfo")
        .Base<DB::DBItem>()
        .Field("anyKey", &KeyboardInputKeyInfo::anyKey)
        .Field("keys", &KeyboardInputKeyInfo::keys);
}

}  // namespace Corvel::Brolt
