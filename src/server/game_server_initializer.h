#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "server/game_server_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServer;

// Clones the chosen server set-up under itself at start-up: `defaultServer` when created,
// another one through SetServer, which replaces the current server at once.
class GameServerInitializer : public Engine::Behaviour {
public:
    Engine::Ref<GameServerInfo> defaultServer;

    void SetServer(const Engine::Ref<GameServerInfo>& serverInfo);

    const Engine::Ref<GameServerInfo>& currentServerInfo() const { return _currentServerInfo; }
    GameServer* currentServer() const { return _currentServer.get(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Routine C_InitServer();

    Engine::Ref<GameServerInfo> _currentServerInfo;
    Engine::Ref<GameServer> _currentServer;
    Engine::RoutineHandle _initRoutine;
};

}  // namespace Corvel::Brolt
