/*
 * Keeps a command's flags, key lists, item name and error code as plain JSON values in its
 * options, under string keys shared by matching setters and getters. The setters write through
 * `command.options` unchecked and so need it non-null, as the ServerCommand constructor leaves it.
 * FindMissingKey checks an object against a stored key list, and GetResultFlag reads the reply
 * instead of the options.
 */
#include "server/server_command_utils.h"

#include "app/db/db_item.h"
#include "core/json/json_values_utils.h"
#include "server/game_server_command_info.h"

namespace Corvel::Brolt {

namespace {

using Json::JsonValuesUtils;

// Copies the keys, so later changes to the caller's vector do not reach the command.
// FindMissingKey reads this list type directly.
Engine::Any KeyList(const std::vector<std::string>& keys) {
    auto array = std::make_shared<Json::JsonList>();
    array->reserve(keys.size());
    for (const std::string& key : keys) array->push_back(Engine::Any(key));
    return Engine::Any(array);
}

}  // namespace

// Each setter's key text must match its getter's: a mismatch would still compile, and the flag
// would read as false.
void ServerCommandUtils::SetCheckResultFlag(Corvel::Server::ServerCommand& command, bool flag) {
    command.options->SetValue("checkResult", Engine::Any(flag));
}
void ServerCommandUtils::SetLoadingScreenFlag(Corvel::Server::ServerCommand& command, bool flag) {
    command.options->SetValue("loadingScreen", Engine::Any(flag));
}
void ServerCommandUtils::SetSyncFlag(Corvel::Server::ServerCommand& command, bool flag) {
    command.options->SetValue("sync", Engine::Any(flag));
}
void ServerCommandUtils::SetBackgroundFlag(Corvel::Server::ServerCommand& command, bool flag) {
    command.options->SetValue("background", Engine::Any(flag));
}
void ServerCommandUtils::SetInputKeys(Corvel::Server::ServerCommand& command, const std::vector<std::string>& keys) {
    command.options->SetValue("input", KeyList(keys));
}
void ServerCommandUtils::SetOutputKeys(Corvel::Server::ServerCommand& command, const std::vector<std::string>& keys) {
    command.options->SetValue("output", KeyList(keys));
}
// Stores the name rather than the item, which keeps the options plain JSON; GetServerCommandInfo
// looks the item up again by it.
void ServerCommandUtils::SetServerCommandInfo(Corvel::Server::ServerCommand& command,
                                              const GameServerCommandInfo& item) {
    command.options->SetValue("commandInfo", Engine::Any(item.name()));
}

Engine::Ref<GameServerCommandInfo> ServerCommandUtils::GetServerCommandInfo(
    const Corvel::Server::ServerCommand& command) {
    const std::string name = JsonValuesUtils::GetString(command.options, "commandInfo");
    if (name.empty()) return {};
    return DB::DBList::GetItem<GameServerCommandInfo>(name);
}

bool ServerCommandUtils::GetCheckResultFlag(const Corvel::Server::ServerCommand& command) {
    return JsonValuesUtils::GetBool(command.options, "checkResult");
}
bool ServerCommandUtils::GetLoadingScreenFlag(const Corvel::Server::ServerCommand& command) {
    return JsonValuesUtils::GetBool(command.options, "loadingScreen");
}
bool ServerCommandUtils::GetSyncFlag(const Corvel::Server::ServerCommand& command) {
    return JsonValuesUtils::GetBool(command.options, "sync");
}
bool ServerCommandUtils::GetBackgroundFlag(const Corvel::Server::ServerCommand& command) {
    return JsonValuesUtils::GetBool(command.options, "background");
}
std::vector<std::string> ServerCommandUtils::GetInputKeys(const Corvel::Server::ServerCommand& command) {
    return JsonValuesUtils::GetArray<std::string>(command.options, "input");
}
std::vector<std::string> ServerCommandUtils::GetOutputKeys(const Corvel::Server::ServerCommand& command) {
    return JsonValuesUtils::GetArray<std::string>(command.options, "output");
}

// Stops at the first lacking key and writes `missing` only then. For a list of "a", "b", "c" and
// an object holding "a" and "c", it returns true with "b". A null object lacks every key, so the
// first listed one is reported; an empty list gives false even then.
bool ServerCommandUtils::FindMissingKey(const Corvel::Server::ServerCommand& command, std::string_view listKey,
                                        const Json::JsonObject* object, std::string& missing) {
    // Only the pointer from Get is tested; the value behind it is not looked at.
    auto lacks = [object](std::string_view key) { return object == nullptr || object->Get(key) == nullptr; };
    const Engine::Any* listed = command.options != nullptr ? command.options->Get(listKey) : nullptr;
    const Json::JsonList* list = listed != nullptr ? listed->GetIfShared<Json::JsonList>() : nullptr;
    if (list == nullptr) {
        // Some other kind of list (or none): the general conversion.
        for (const std::string& key : JsonValuesUtils::GetArray<std::string>(command.options, listKey)) {
            if (!lacks(key)) continue;
            missing = key;
            return true;
        }
        return false;
    }
    for (const Engine::Any& item : *list) {
        if (const auto text = item.TextView()) {
            if (!lacks(*text)) continue;
            missing = *text;
            return true;
        }
        // Reached by items that offer no text view. A null item counts as the empty key instead of
        // being converted.
        const std::string key = item.IsNull() ? std::string() : item.As<std::string>();
        if (!lacks(key)) continue;
        missing = key;
        return true;
    }
    return false;
}

// Code 0 means no error: HasErrorCode tests for non-zero, and an absent option also reads as 0.
void ServerCommandUtils::SetErrorCode(Corvel::Server::ServerCommand& command, int32_t code) {
    command.options->SetValue("errorCode", Engine::Any(code));
}
int32_t ServerCommandUtils::GetErrorCode(const Corvel::Server::ServerCommand& command) {
    return JsonValuesUtils::GetInt32(command.options, "errorCode");
}

bool ServerCommandUtils::GetResultFlag(const Corvel::Server::ServerCommand& command) {
    if (command.result == nullptr) return false;
    return JsonValuesUtils::GetBool(command.result, "result");
}

}  // namespace Corvel::Brolt
