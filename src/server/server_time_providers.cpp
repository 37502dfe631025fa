#include "server/server_time_providers.h"

#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

std::shared_ptr<ServerTimeRequest> DefaultServerTimeProvider::CreateRequest(Json::JsonView) {
    auto request = std::make_shared<ServerTimeRequest>();
    GameServer* server = GameServer::instance();
    if (server == nullptr || !getServerTimeCommand) {
        Engine::Log::Error(server == nullptr ? "No GameServer for the server time" : "No server time command");
        request->Finish(false, Engine::DateTime());
        return request;
    }
    Corvel::Server::ServerCommandPtr command = server->CreateCommand(*getServerTimeCommand);
    std::weak_ptr<ServerTimeRequest> weak = request;
    command->argumentedCallback = [weak](std::shared_ptr<Corvel::Server::ServerCommand> finished) {
        std::shared_ptr<ServerTimeRequest> query = weak.lock();
        if (!query || !finished) return;
        Engine::DateTime serverTime;
        // A reply without a readable time would set the server clock to the device's own.
        const bool readable = finished->result && Json::JsonValuesUtils::TryGet(finished->result, "serverDateTime",
                                                                                serverTime, Engine::DateTime());
        if (!ServerCommandUtils::GetResultFlag(*finished) || !readable) {
            query->Finish(false, Engine::DateTime());
            return;
        }
        query->startedAt = finished->transportStartedAt;
        query->finishedAt = finished->transportFinishedAt;
        query->Finish(true, serverTime);
    };
    command->start();
    return request;
}

void DefaultServerTimeProvider::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DefaultServerTimeProvider>(module, "Corvel.Brolt.DefaultServerTimeProvider")
        .Base<Engine::Behaviour>()
        .Interface<IServerTimeProvider>()
        .Field("getServerTimeCommand", &DefaultServerTimeProvider::getServerTimeCommand);
}

}  // namespace Corvel::Brolt
