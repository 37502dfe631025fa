#pragma once

#include <cstdint>
#include <string>

#include "tools/game_server/clan_store.h"
#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class Reply;
class ServerContext;

// The push route of every clan chat event.
constexpr const char* kClanChatPushRoute = "onClanChat";

// The chat's message codes: 1 to 3 are stored, 4 and 5 only pushed, 0 carries nothing but
// "clanChanged".
enum class ChatCode : int32_t {
    ClanChanged = 0,
    UserMessage = 1,
    UserJoinedClan = 2,
    UserLeftClan = 3,
    UserJoinedChat = 4,
    UserLeftChat = 5,
};

// {"messageType", "userId", "clanId", "createdAt" (ISO-8601 UTC) and, for a message, "text"}.
Json ChatMessageJson(const ClanStore::ChatLine& line);
// Stores `userId`'s joining or leaving line (`code` 2 or 3) in the clan's chat and queues
// it, with "clanChanged", for every current member and for `alsoTo` (empty: nobody more).
void QueueMemberLine(ServerContext& server, Reply& reply, const std::string& clanId, ChatCode code,
                     const std::string& userId, const std::string& alsoTo);
// Queues {"messageType": 0, "clanId", "clanChanged": true} for every member.
void QueueClanChanged(ServerContext& server, Reply& reply, const std::string& clanId);
// The ids of the clan's members with at least one logged-in session.
Json OnlineMembers(ServerContext& server, const std::string& clanId);

}  // namespace Tools::GameServer
