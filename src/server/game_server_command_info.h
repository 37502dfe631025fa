#pragma once

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The first two parts of the routes of the commands that name it.
class GameServerCommandContextInfo : public DB::DBItem {
public:
    std::string server;
    std::string handler;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One server command: its route's last part, the keys its request and reply must hold and
// the flags the middlewares read (GameServer::CreateCommand copies them into the options).
class GameServerCommandInfo : public DB::DBItem {
public:
    std::string commandName;
    // Required for every command sent through the transport.
    Engine::Ref<GameServerCommandContextInfo> contextInfo;
    std::vector<std::string> input;
    std::vector<std::string> output;
    bool requireLogin = false;
    // Changes the profile: one at a time, profile changes applied from the reply, error
    // popup and time-out counting.
    bool sync = false;
    bool customReload = false;
    // Nobody waits for it: no popup, no time-out counting, never the active command.
    bool background = false;
    bool loadingScreen = false;
    bool checkResult = false;
    // Seconds; the larger of it and the server's time-out is used.
    float customTimeout = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
