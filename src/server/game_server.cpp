/*
 * Builds server commands from command items, runs the connect-and-login sequence and hands pushed
 * messages to their receivers. Init fills the table of message items by name, which GotMessage
 * needs to find the item whose receivers it invokes. Reconnect drives C_Recconnect, which leaves
 * the transport work to the virtual C_Connect and then waits for the profile module's login.
 */
#include "server/game_server.h"

#include <algorithm>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/debuggable_utils.h"
#include "core/extra/game_extra_utils.h"
#include "core/json/json_base_utils.h"
#include "core/json/json_list.h"
#include "engine/core/log.h"
#include "server/game_server_connect_steps.h"
#include "server/log_redaction.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

namespace {

// The login after a connect: the profile module's forced login, waited for frame by frame.
Engine::Routine LoginRoutine() {
    ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    if (profile == nullptr) {
        Engine::Log::Error("No server profile module to log in with");
        co_return;
    }
    // The wait spans frames, so the module is held by a ref that is tested before each read; the
    // loop ends if the ref turns empty.
    const Engine::Ref<ServerProfile> alive(profile);
    profile->Login(true);
    while (alive && alive->loginInProcess()) co_yield nullptr;
}

}  // namespace

void GameServer::Init() {
    // A second server destroys itself and stops here.
    if (!GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    messagesByKeys_.Clear();
    const std::vector<Engine::Ref<GameServerMessageInfo>> items = DB::DBList::GetItems<GameServerMessageInfo>();
    for (const Engine::Ref<GameServerMessageInfo>& item : items) {
        // Empty refs are skipped, so every entry added here holds an item.
        if (!item) continue;
        if (messagesByKeys_.ContainsKey(item->messageName)) {
            // The first item keeps the name.
            DebuggableUtils::LogError(*this,
                                      "Repeated server message name: " + item->messageName + " (" + item->name() + ")");
            continue;
        }
        messagesByKeys_.Add(item->messageName, item);
    }
}

void GameServer::InitCommand(const Corvel::Server::ServerCommandPtr& command) {
    ServerBase::InitCommand(command);
    // The default limit; CreateCommand for an item may raise it afterwards.
    command->maxTime = timeout;
}

Corvel::Server::ServerCommandPtr GameServer::CreateCommand(const GameServerCommandInfo& commandInfo) {
    Corvel::Server::ServerCommandPtr command = CreateCommand(commandInfo.commandName);
    Json::JsonObject& options = *command->options;
    // The keys below and those the middlewares add fit at once: the options never regrow.
    options.EnsureCapacity(16);
    options.SetValue("checkResult", Engine::Any(commandInfo.checkResult));
    options.SetValue("loadingScreen", Engine::Any(commandInfo.loadingScreen));
    options.SetValue("sync", Engine::Any(commandInfo.sync));
    options.SetValue("background", Engine::Any(commandInfo.background));
    // Builds a new list in the item's order. An item without keys gives an empty list, so "input"
    // and "output" are present in the options either way.
    auto keys = [](const std::vector<std::string>& list) {
        auto array = std::make_shared<Json::JsonList>();
        array->reserve(list.size());
        for (const std::string& key : list) array->push_back(Engine::Any(key));
        return Engine::Any(array);
    };
    options.SetValue("input", keys(commandInfo.input));
    options.SetValue("output", keys(commandInfo.output));
    // An item can lengthen the wait but not shorten it: with timeout 10, a customTimeout of 0 or 5
    // leaves 10 and one of 25 gives 25.
    command->maxTime = std::max(timeout, commandInfo.customTimeout);
    if (commandInfo.contextInfo) options.SetValue("context", Engine::Any(commandInfo.contextInfo->name()));
    options.SetValue("commandInfo", Engine::Any(commandInfo.name()));
    return command;
}

Engine::Routine GameServer::C_Connect() { co_return; }

Engine::RoutineHandle GameServer::Reconnect() {
    if (reconnectRoutine_.isRunning()) return reconnectRoutine_;
    reconnectRoutine_ = StartRoutine(&GameServer::C_Recconnect);
    return reconnectRoutine_;
}

Engine::Routine GameServer::C_Recconnect() {
    GameServerConnectSteps::Clear();
    // Set before the state event, so that listeners already see connecting() as true and
    // disconnected() as false.
    connecting_ = true;
    OnStateChanged();
    Engine::Log::Info("Connect to server");
    co_yield C_Connect();
    // The login is tried only over a live connection; without one the routine goes straight to the
    // closing steps.
    if (connected()) {
        Engine::Log::Info("Login to server");
        co_yield LoginRoutine();
    }
    // Reached after a failed connect as well. The flag drops before OnInit and OnStateChanged, so
    // both see the final state: connected() or disconnected().
    connecting_ = false;
    OnInit();
    OnStateChanged();
}

void GameServer::GotMessage(const GameServerMessage& message) {
    if (debugSettings_.log) {
        // The body is masked before it is printed, and a message without data is logged as "null".
        DebuggableUtils::Log(*this, "New server message: " + message.action + "\n" +
                                        Corvel::Server::LogRedaction::Text(message.data.get()));
    }
    const Engine::Ref<GameServerMessageInfo>* item = messagesByKeys_.Find(message.action);
    // A name missing from the table and an entry whose item is gone are treated alike: a warning,
    // and no receiver is called.
    if (item == nullptr || !*item) {
        DebuggableUtils::LogWarning(*this, "Unknown server message: " + message.action);
        return;
    }
    // A copy of the key: a receiver may change the table.
    const Engine::Ref<GameServerMessageInfo> key = *item;
    messageEvents.Invoke(key, message);
}

bool GameServer::IsCommandExecuted(const GameServerCommandInfo& commandInfo) const {
    const std::vector<Corvel::Server::ServerCommandPtr>& running = executedCommands();
    // Commands are matched by name, not by item, so two items sharing a commandName count as the
    // same command here.
    return std::any_of(running.begin(), running.end(), [&commandInfo](const Corvel::Server::ServerCommandPtr& command) {
        return command->commandName == commandInfo.commandName;
    });
}

}  // namespace Corvel::Brolt
