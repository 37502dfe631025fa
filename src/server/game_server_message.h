#pragma once

#include <string>

#include "app/db/db_item.h"
#include "core/json/hash.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A push message of the server, subscribed under its name; names are unique among these
// items.
class GameServerMessageInfo : public DB::DBItem {
public:
    std::string messageName;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One pushed message: its name and body.
struct GameServerMessage {
    std::string action;
    Json::HashPtr data;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
