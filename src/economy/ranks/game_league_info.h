#pragma once

#include <cstdint>
#include <vector>

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Data item of a ranked league; its index orders the leagues. Which divisions a league has
// comes from the season.
class GameLeagueInfo : public DB::DBItem {
public:
    int32_t index = 0;
    // Carried with the data; no lookup reads it.
    std::vector<int32_t> ratingPerPlace;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
