#include "server/game_server_initializer.h"

#include "app/db/db_resources.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "server/game_server.h"

namespace Corvel::Brolt {

void GameServerInitializer::Awake() { SetServer(defaultServer); }

void GameServerInitializer::SetServer(const Engine::Ref<GameServerInfo>& serverInfo) {
    Engine::Log::Info("Set server: " + (serverInfo ? serverInfo->ToString() : std::string("null")));
    _currentServerInfo = serverInfo;
    if (_initRoutine) StopRoutine(_initRoutine);
    _initRoutine = StartRoutine(C_InitServer());
}

Engine::Routine GameServerInitializer::C_InitServer() {
    // At once, not at the end of the frame: the new server must find no other instance.
    if (GameServer* current = _currentServer.get()) {
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&current->sceneNode()));
    }
    _currentServer = {};
    if (_currentServerInfo) {
        // Named after the item; a missing template is logged there.
        Engine::Ref<Engine::SceneNode> clone = DB::DBUtils::InstantiateTemplate(_currentServerInfo.get(), &transform());
        if (clone) _currentServer = Engine::Ref<GameServer>(clone->GetComponent<GameServer>());
    }
    co_return;
}

}  // namespace Corvel::Brolt
