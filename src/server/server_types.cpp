/*
 * Describes the game server types to the reflection system and gathers those descriptions in one
 * library. Each DescribeType ties a fixed text name to a C++ type, its base and the members that
 * reflection may reach; RegisterServerTypes first registers the neighbouring type groups, then
 * hands over a function that calls the DescribeType methods one after the other. The member
 * pointers are checked by the compiler but the text names are not, so renaming a member leaves its
 * reflected name as it was until the string is changed too.
 */
#include "server/server_types.h"

#include "core/debuggable_utils.h"
#include "economy/counters/game_counters.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "forms/forms_types.h"
#include "screens/views/economy/gui_view_game_resource_point.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/game_server_connect_steps.h"
#include "server/game_server_info.h"
#include "server/game_server_initializer.h"
#include "server/game_server_message.h"
#include "server/middlewares/middleware_analytics_event.h"
#include "server/middlewares/middleware_check_active_command.h"
#include "server/middlewares/middleware_check_delay.h"
#include "server/middlewares/middleware_check_error_message.h"
#include "server/middlewares/middleware_check_input.h"
#include "server/middlewares/middleware_check_output.h"
#include "server/middlewares/middleware_check_payment.h"
#include "server/middlewares/middleware_check_result.h"
#include "server/middlewares/middleware_check_reward.h"
#include "server/middlewares/middleware_check_timeout.h"
#include "server/middlewares/middleware_command_execution_event.h"
#include "server/middlewares/middleware_currency_event.h"
#include "server/middlewares/middleware_loading_screen.h"
#include "server/middlewares/middleware_sync_profile.h"
#include "server/middlewares/middleware_wait_for_login.h"
#include "server/server_base.h"
#include "server/server_command_utils.h"
#include "server/server_middleware.h"
#include "server/server_middleware_info.h"
#include "server/socket_game_server_gated.h"
#include "services/analytics/server_analytics_manager.h"

namespace Corvel {

namespace Reflect = Engine::Reflect;

namespace Brolt {

// AssetClass is the helper for the types here that derive from DB::DBItem; components go through
// ComponentClass, and types with neither role are registered on the module directly. The host and
// port are held in this asset, not in GameServerInfo.
void ServerHostInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ServerHostInfo>(module, "Corvel.Brolt.ServerHostInfo")
        .Base<DB::DBItem>()
        .Field("host", &ServerHostInfo::host)
        .Field("port", &ServerHostInfo::port);
}

// Adds no field to what DB::DBItem describes. The type still needs its own entry, because
// GameServerInitializer::SetServer below names it in its reflected signature.
void GameServerInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameServerInfo>(module, "Corvel.Brolt.GameServerInfo").Base<DB::DBItem>();
}

void GameServerCommandContextInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameServerCommandContextInfo>(module, "Corvel.Brolt.GameServerCommandContextInfo")
        .Base<DB::DBItem>()
        .Field("server", &GameServerCommandContextInfo::server)
        .Field("handler", &GameServerCommandContextInfo::handler);
}

// The asset that GameServer::CreateCommand takes to build a runnable ServerCommand, as
// DefaultServerTimeProvider does with its getServerTimeCommand. A setting added to the class is
// invisible to reflection until it gets a line here as well.
void GameServerCommandInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameServerCommandInfo>(module, "Corvel.Brolt.GameServerCommandInfo")
        .Base<DB::DBItem>()
        .Field("commandName", &GameServerCommandInfo::commandName)
        .Field("contextInfo", &GameServerCommandInfo::contextInfo)
        .Field("input", &GameServerCommandInfo::input)
        .Field("output", &GameServerCommandInfo::output)
        .Field("requireLogin", &GameServerCommandInfo::requireLogin)
        .Field("sync", &GameServerCommandInfo::sync)
        .Field("customReload", &GameServerCommandInfo::customReload)
        .Field("background", &GameServerCommandInfo::background)
        .Field("loadingScreen", &GameServerCommandInfo::loadingScreen)
        .Field("checkResult", &GameServerCommandInfo::checkResult)
        .Field("customTimeout", &GameServerCommandInfo::customTimeout);
}

void GameServerMessageInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameServerMessageInfo>(module, "Corvel.Brolt.GameServerMessageInfo")
        .Base<DB::DBItem>()
        .Field("messageName", &GameServerMessageInfo::messageName);
}

// Registered with Struct rather than Class, and without a base: it is a plain pair of action and
// data, neither an asset nor a component.
void GameServerMessage::DescribeType(Reflect::Module& module) {
    module.Struct<GameServerMessage>("Corvel.Brolt.GameServerMessage")
        .Field("action", &GameServerMessage::action)
        .Field("data", &GameServerMessage::data);
}

// The connection state and the host are registered as properties with one accessor each and no
// setter beside it, while serverInfo and timeout are plain fields. Disconnect spells out its
// signature, void(), which settles the overload when a name has several. C_Recconnect is the one
// member in this file marked Private. Its text name repeats the spelling of the method, and a
// lookup by name has to use the same letters.
void GameServer::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GameServer>(module, "Corvel.Brolt.GameServer")
        .Base<Corvel::Server::ServerBase>()
        .Field("serverInfo", &GameServer::serverInfo)
        .Field("timeout", &GameServer::timeout)
        .Property("connected", &GameServer::connected)
        .Property("connecting", &GameServer::connecting)
        .Property("disconnected", &GameServer::disconnected)
        .Property("host", &GameServer::host)
        .Method<void()>("Disconnect", &GameServer::Disconnect)
        .Method("Reconnect", &GameServer::Reconnect)
        .Method("C_Recconnect", &GameServer::C_Recconnect, Reflect::Private);
}

void GameServerInitializer::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GameServerInitializer>(module, "Corvel.Brolt.GameServerInitializer")
        .Base<Engine::Behaviour>()
        .Field("defaultServer", &GameServerInitializer::defaultServer)
        .Method<void(const Engine::Ref<GameServerInfo>&)>("SetServer", &GameServerInitializer::SetServer);
}

// No base is given, so reflection knows this as a standalone class. The changed event is
// registered beside the two properties and the methods that alter the steps, so all of them can be
// reached by name.
void GameServerConnectSteps::DescribeType(Reflect::Module& module) {
    module.Class<GameServerConnectSteps>("Corvel.Brolt.GameServerConnectSteps")
        .Property("currentSteps", &GameServerConnectSteps::currentSteps)
        .Property("currentDescription", &GameServerConnectSteps::currentDescription)
        .Event("changed", &GameServerConnectSteps::changed)
        .Method("AddStep", &GameServerConnectSteps::AddStep)
        .Method("Clear", &GameServerConnectSteps::Clear);
}

// Only the type name is registered; helpers such as GetResultFlag cannot be reached through this
// entry.
void ServerCommandUtils::DescribeType(Reflect::Module& module) {
    module.Class<ServerCommandUtils>("Corvel.Brolt.ServerCommandUtils");
}

// The base is written in full here and in the middlewares below because Corvel::Brolt has a Server
// namespace of its own. Inside Brolt a bare Server::ServerMiddleware would be looked up in
// Corvel::Brolt::Server and not be found.
void MiddlewareCheckDelay::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckDelay>(module, "Corvel.Brolt.MiddlewareCheckDelay")
        .Base<Corvel::Server::ServerMiddleware>();
}

void MiddlewareCheckInput::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckInput>(module, "Corvel.Brolt.MiddlewareCheckInput")
        .Base<Corvel::Server::ServerMiddleware>();
}

void MiddlewareCheckOutput::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckOutput>(module, "Corvel.Brolt.MiddlewareCheckOutput")
        .Base<Corvel::Server::ServerMiddleware>();
}

void MiddlewareCheckResult::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckResult>(module, "Corvel.Brolt.MiddlewareCheckResult")
        .Base<Corvel::Server::ServerMiddleware>();
}

namespace Server {

// This class and the next two live in Corvel::Brolt::Server, and their text names carry the extra
// "Server" part. The four middlewares above have names without it, so the namespace of a class
// decides which form its name takes.
void MiddlewareCheckActiveCommand::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckActiveCommand>(module, "Corvel.Brolt.Server.MiddlewareCheckActiveCommand")
        .Base<Corvel::Server::ServerMiddleware>();
}

// The only middleware described in this file that has a field; the others add nothing, or only
// events, to their base.
void MiddlewareCheckTimeout::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCheckTimeout>(module, "Corvel.Brolt.Server.MiddlewareCheckTimeout")
        .Base<Corvel::Server::ServerMiddleware>()
        .Field("maxTimeouts", &MiddlewareCheckTimeout::maxTimeouts);
}

void MiddlewareCommandExecutionEvent::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<MiddlewareCommandExecutionEvent>(module,
                                                            "Corvel.Brolt.Server.MiddlewareCommandExecutionEvent")
        .Base<Corvel::Server::ServerMiddleware>()
        .Event("commandStarted", &MiddlewareCommandExecutionEvent::commandStarted)
        .Event("commandFinished", &MiddlewareCommandExecutionEvent::commandFinished)
        .Event("commandFailed", &MiddlewareCommandExecutionEvent::commandFailed)
        .Event("commandSucceed", &MiddlewareCommandExecutionEvent::commandSucceed);
}

}  // namespace Server

}  // namespace Brolt

namespace Server {

// A plain class, neither component nor asset, so it gets no base. The two transport times are what
// DefaultServerTimeProvider copies into its request to measure the round trip, and result is where
// it looks for "serverDateTime".
void ServerCommand::DescribeType(Reflect::Module& module) {
    module.Class<ServerCommand>("Corvel.Server.ServerCommand")
        .Field("guid", &ServerCommand::guid)
        .Field("commandName", &ServerCommand::commandName)
        .Field("options", &ServerCommand::options)
        .Field("data", &ServerCommand::data)
        .Field("maxTime", &ServerCommand::maxTime)
        .Field("done", &ServerCommand::done)
        .Field("timeout", &ServerCommand::timeout)
        .Field("finished", &ServerCommand::finished)
        .Field("result", &ServerCommand::result)
        .Field("hasError", &ServerCommand::hasError)
        .Field("transportStartedAt", &ServerCommand::transportStartedAt)
        .Field("transportFinishedAt", &ServerCommand::transportFinishedAt);
}

// Engine types come first, then the neighbours, then this library, so that what the descriptions
// refer to is registered ahead of them. The function passed to RegisterLibrary captures nothing
// and therefore depends on no local of this call, whenever it is run.
void RegisterServerTypes() {
    Reflect::RegisterEngineTypes();
    // The neighbours' types that the middlewares' fields name.
    Forms::RegisterFormTypes();
    Brolt::RegisterIndependentEffectTypes();
    Brolt::RegisterGameCounterTypes();
    Brolt::RegisterResourcePointTypes();
    Brolt::Analytics::RegisterServerAnalyticsTypes();
    Reflect::Registry::RegisterLibrary("Corvel.Server", [] {
        // One module takes all the types below, including those whose text names begin with
        // "Corvel.Server": the module name does not have to be the prefix of a type's name.
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        ServerCommand::DescribeType(brolt);
        // Base classes are described before the classes that name them: ServerMiddleware ahead of
        // the middlewares, ServerBase ahead of GameServer. A new type keeps to this order by going
        // after its base. Writing a DescribeType registers nothing by itself; it takes a call like
        // these.
        ServerMiddleware::DescribeType(brolt);
        ServerMiddlewareInfo::DescribeType(brolt);
        ServerBase::DescribeType(brolt);
        Brolt::ServerHostInfo::DescribeType(brolt);
        Brolt::GameServerInfo::DescribeType(brolt);
        Brolt::GameServerCommandContextInfo::DescribeType(brolt);
        Brolt::GameServerCommandInfo::DescribeType(brolt);
        Brolt::GameServerMessageInfo::DescribeType(brolt);
        Brolt::GameServerMessage::DescribeType(brolt);
        Brolt::GameServer::DescribeType(brolt);
        Brolt::GameServerInitializer::DescribeType(brolt);
        Brolt::SocketGameServerGated::DescribeType(brolt);
        Brolt::GameServerConnectSteps::DescribeType(brolt);
        Brolt::ServerCommandUtils::DescribeType(brolt);
        Brolt::MiddlewareCheckDelay::DescribeType(brolt);
        Brolt::MiddlewareCheckInput::DescribeType(brolt);
        Brolt::MiddlewareCheckOutput::DescribeType(brolt);
        Brolt::MiddlewareCheckResult::DescribeType(brolt);
        Brolt::MiddlewareWaitForLogin::DescribeType(brolt);
        Brolt::MiddlewareSyncProfile::DescribeType(brolt);
        Brolt::Server::MiddlewareCheckActiveCommand::DescribeType(brolt);
        Brolt::Server::MiddlewareCheckTimeout::DescribeType(brolt);
        Brolt::Server::MiddlewareCommandExecutionEvent::DescribeType(brolt);
        Brolt::MiddlewareLoadingScreen::DescribeType(brolt);
        Brolt::Server::MiddlewareCheckErrorMessage::DescribeType(brolt);
        Brolt::Server::MiddlewareCurrencyEvent::DescribeType(brolt);
        Brolt::MiddlewareAnalyticsEvent::DescribeType(brolt);
        Brolt::MiddlewareCheckPayment::DescribeType(brolt);
        Brolt::MiddlewareCheckReward::DescribeType(brolt);
    });
}

}  // namespace Server

}  // namespace Corvel
