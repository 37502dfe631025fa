#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "server/server_command.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// Reads and writes a command's options and reads its reply. Absent keys read as false,
// 0 or none.
class ServerCommandUtils {
public:
    ServerCommandUtils() = delete;

    static void SetCheckResultFlag(Corvel::Server::ServerCommand& command, bool flag);
    static void SetLoadingScreenFlag(Corvel::Server::ServerCommand& command, bool flag);
    static void SetSyncFlag(Corvel::Server::ServerCommand& command, bool flag);
    static void SetBackgroundFlag(Corvel::Server::ServerCommand& command, bool flag);
    static void SetInputKeys(Corvel::Server::ServerCommand& command, const std::vector<std::string>& keys);
    static void SetOutputKeys(Corvel::Server::ServerCommand& command, const std::vector<std::string>& keys);
    static void SetServerCommandInfo(Corvel::Server::ServerCommand& command, const GameServerCommandInfo& item);
    // The command item named in "commandInfo" (a registry look-up), or none.
    static Engine::Ref<GameServerCommandInfo> GetServerCommandInfo(const Corvel::Server::ServerCommand& command);
    static bool GetCheckResultFlag(const Corvel::Server::ServerCommand& command);
    static bool GetLoadingScreenFlag(const Corvel::Server::ServerCommand& command);
    static bool GetSyncFlag(const Corvel::Server::ServerCommand& command);
    static bool GetBackgroundFlag(const Corvel::Server::ServerCommand& command);
    static std::vector<std::string> GetInputKeys(const Corvel::Server::ServerCommand& command);
    static std::vector<std::string> GetOutputKeys(const Corvel::Server::ServerCommand& command);
    // The first key of the option list `listKey` ("input", "output") that `object` lacks, in
    // `missing`; false when it has them all (or there is no list). The keys are read in
    // place, not copied: the check runs for every command.
    static bool FindMissingKey(const Corvel::Server::ServerCommand& command, std::string_view listKey,
                               const Json::JsonObject* object, std::string& missing);
    static void SetErrorCode(Corvel::Server::ServerCommand& command, int32_t code);
    static int32_t GetErrorCode(const Corvel::Server::ServerCommand& command);
    static bool HasErrorCode(const Corvel::Server::ServerCommand& command) { return GetErrorCode(command) != 0; }
    // The reply's "result"; false when absent or when there is no reply.
    static bool GetResultFlag(const Corvel::Server::ServerCommand& command);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
