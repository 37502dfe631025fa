#pragma once

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Data item of anything the game counts for the player; its template carries the counter.
class GameCounterInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
