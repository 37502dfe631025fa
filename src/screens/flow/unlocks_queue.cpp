/*
 * Describes the unlock queue and its entries to the reflection system, which makes them reachable
 * by name.
 */
#include "screens/flow/unlocks_queue.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void UnlockShowData::DescribeType(Reflect::Module& module) {
    module.Struct<UnlockShowData>("Corvel.Brolt.UnlockShowData")
        .Field("popup", &UnlockShowData::popup)
        .Field("item", &UnlockShowData::item);
}

void UnlocksQueue::DescribeType(Reflect::Module& module) {
    using T = UnlocksQueue;
    // Reading the head does not remove it: a caller working by name must call ClearCurrentUnlock
    // after GetCurrentUnlock to reach the next entry.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.UnlocksQueue")
        .Base<Engine::Behaviour>()
        .Field("_queue", &T::_queue, Reflect::Private | Reflect::DoNotStore)
        .Property("hasUnlocks", &T::hasUnlocks)
        .Method("AddUnlock", &T::AddUnlock)
        .Method("GetCurrentUnlock", &T::GetCurrentUnlock)
        .Method("ClearCurrentUnlock", &T::ClearCurrentUnlock);
}

}  // namespace Corvel::Brolt
