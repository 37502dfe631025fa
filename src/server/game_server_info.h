#pragma once

#include <cstdint>
#include <string>

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The gate's address.
class ServerHostInfo : public DB::DBItem {
public:
    std::string host;
    int32_t port = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One server set-up: its template is the node carrying the GameServer component (the
// transport, with its host item, time-out and gate command set there).
class GameServerInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
