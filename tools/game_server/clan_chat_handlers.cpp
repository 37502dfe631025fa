// The clan chat. Lines are checked here and stored and relayed as given: the client shows
// them as plain text, so nothing is trimmed, marked up or escaped beyond JSON's.
#include <chrono>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "tools/game_server/clan_chat.h"
#include "tools/game_server/clan_store.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// Milliseconds since the epoch on the server's clock, the unit of ChatLine::createdAt;
// ChatMessageJson turns it back into a time.
int64_t NowMs(ServerContext& server) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(server.Now().time_since_epoch()).count();
}

// Reaches the members stored at the moment of the call, so a player already taken out of the clan
// gets nothing through here.
void QueueForMembers(ServerContext& server, Reply& reply, const std::string& clanId, const Json& body) {
    for (const ClanStore::Member& member : server.store().clans().Members(clanId))
        reply.PushAfterCommit(member.profileId, kClanChatPushRoute, body);
}

// The clan and the sender come from the session, never from the body, which supplies only the
// text. Each check ends the call with its own failure before anything is stored or queued.
void SendMessage(Session& session, const Json& body, Reply& reply) {
    ServerContext& server = session.server();
    const GameServerConfig& config = server.config();
    ClanStore& clans = server.store().clans();
    const std::optional<ClanStore::Member> member = clans.MemberOf(session.profileId());
    if (!member) {
        reply.Fail(403, "Not in a clan");
        return;
    }
    const auto text = body.find("text");
    if (text == body.end() || !text->is_string()) {
        reply.Fail(400, "text must be a string");
        return;
    }
    const std::string& line = text->get_ref<const std::string&>();
    // No length means the text is not valid UTF-8. A length equal to the limit still passes.
    const std::optional<size_t> length = Utf16Length(line);
    if (!length) {
        reply.Fail(400, "text is not valid UTF-8");
        return;
    }
    if (*length > config.maxChatMessageLength) {
        reply.Fail(400, "text is longer than " + std::to_string(config.maxChatMessageLength) + " characters");
        return;
    }
    // Checked only: what was sent is what is kept.
    if (!CleanClanText(line, 1, *length, true, false)) {
        reply.Fail(400, "text is empty, only white space, or holds control characters");
        return;
    }
    const int64_t now = NowMs(server);
    // Comes after the text checks, so a refused text is not counted against the sender's rate, and
    // before the store, so a line over the rate is neither kept nor pushed.
    if (!clans.TakeChatLine(session.profileId(), now, config.chatRateCount, config.chatRateSeconds)) {
        reply.Fail(429, "Too many chat lines");
        return;
    }
    ClanStore::ChatLine stored;
    stored.clanId = member->clanId;
    stored.messageType = static_cast<int32_t>(ChatCode::UserMessage);
    stored.userId = session.profileId();
    stored.text = line;
    stored.createdAt = now;
    clans.AddChatLine(stored, config.chatKeptLines);
    // The sender's own client lists the line when this push comes, like everyone's.
    QueueForMembers(server, reply, member->clanId, ChatMessageJson(stored));
}

// Reads the same stored lines that SendMessage and QueueMemberLine add, in the order the store
// returns them, and gives them the same JSON shape as the pushes. A clan without lines gives an
// empty array, not a missing key.
void GetHistory(Session& session, const Json&, Reply& reply) {
    ServerContext& server = session.server();
    ClanStore& clans = server.store().clans();
    const std::optional<ClanStore::Member> member = clans.MemberOf(session.profileId());
    if (!member) {
        reply.Fail(403, "Not in a clan");
        return;
    }
    Json history = Json::array();
    for (const ClanStore::ChatLine& line : clans.ChatHistory(member->clanId, server.config().chatHistoryLines))
        history.push_back(ChatMessageJson(line));
    reply.body()["chatHistory"] = std::move(history);
}

// Codes 4 and 5 to the clan's members; a player in no clan is nobody's news.
void PushPresence(ServerContext& server, const std::string& profileId, bool online) {
    // Nothing is stored here, so these lines do not turn up in the history. There is no reply to
    // queue on either, so the pushes go straight through the server. The player whose presence
    // changed is not filtered out of the members.
    ClanStore& clans = server.store().clans();
    const std::optional<ClanStore::Member> member = clans.MemberOf(profileId);
    if (!member) return;
    ClanStore::ChatLine line;
    line.clanId = member->clanId;
    line.messageType = static_cast<int32_t>(online ? ChatCode::UserJoinedChat : ChatCode::UserLeftChat);
    line.userId = profileId;
    line.createdAt = NowMs(server);
    const Json body = ChatMessageJson(line);
    for (const ClanStore::Member& other : clans.Members(member->clanId))
        server.Push(other.profileId, kClanChatPushRoute, body);
}

}  // namespace

// One shape for pushes and history. The "text" key is present only for code 1; the other codes
// leave it out instead of sending an empty string.
Json ChatMessageJson(const ClanStore::ChatLine& line) {
    const std::chrono::system_clock::time_point at{std::chrono::milliseconds(line.createdAt)};
    Json message = {{"messageType", line.messageType},
                    {"userId", line.userId},
                    {"clanId", line.clanId},
                    {"createdAt", FormatUtc(at)}};
    if (line.messageType == static_cast<int32_t>(ChatCode::UserMessage)) message["text"] = line.text;
    return message;
}

// "clanChanged" is added to the pushed body only, after the line is stored, so the history shows
// the line without it. `alsoTo` is for someone the member list no longer holds, such as a player
// who has just left; naming a current member would queue the push to them twice.
void QueueMemberLine(ServerContext& server, Reply& reply, const std::string& clanId, ChatCode code,
                     const std::string& userId, const std::string& alsoTo) {
    ClanStore::ChatLine line;
    line.clanId = clanId;
    line.messageType = static_cast<int32_t>(code);
    line.userId = userId;
    line.createdAt = NowMs(server);
    ClanStore& clans = server.store().clans();
    // A clan deleted by its last member's leaving keeps no lines.
    if (clans.FindClan(clanId)) clans.AddChatLine(line, server.config().chatKeptLines);
    Json body = ChatMessageJson(line);
    body["clanChanged"] = true;
    QueueForMembers(server, reply, clanId, body);
    if (!alsoTo.empty()) reply.PushAfterCommit(alsoTo, kClanChatPushRoute, body);
}

// Carries no user or time and is not stored: it only tells clients that the clan's data has
// changed.
void QueueClanChanged(ServerContext& server, Reply& reply, const std::string& clanId) {
    QueueForMembers(
        server, reply, clanId,
        {{"messageType", static_cast<int32_t>(ChatCode::ClanChanged)}, {"clanId", clanId}, {"clanChanged", true}});
}

// Follows the order of the member list, and is an empty array when nobody is online.
Json OnlineMembers(ServerContext& server, const std::string& clanId) {
    Json online = Json::array();
    for (const ClanStore::Member& member : server.store().clans().Members(clanId)) {
        if (server.Online(member.profileId)) online.push_back(member.profileId);
    }
    return online;
}

// getHistory can go without a transaction because it only reads, while sendMessage writes a line
// and queues pushes that wait for the commit.
void RegisterClanChatHandlers(HandlerRegistry& registry, std::vector<PresenceListener>& presence) {
    registry.Add("clan.chatHandler.sendMessage", SendMessage);
    registry.Add("clan.chatHandler.getHistory", GetHistory, {.transaction = false});
    presence.push_back(PushPresence);
}

// The result says whether the key belongs to the chat, and `ok` whether its value was accepted. A
// bad value for a known key therefore returns true with `ok` false, and an unknown key returns
// false and leaves `ok` untouched.
bool ReadClanChatConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok) {
    // The type test must come first, since reading a number from a string would throw; it also
    // refuses negative numbers and fractions. Both bounds are inclusive: for "chatKeptLines", 1
    // and 1000000 are taken, while 0 sets `ok` to false and the target keeps its earlier value.
    const auto count = [&](uint64_t low, uint64_t high, auto& target) {
        ok = value.is_number_unsigned() && value.get<uint64_t>() >= low && value.get<uint64_t>() <= high;
        if (ok) target = static_cast<std::decay_t<decltype(target)>>(value.get<uint64_t>());
    };
    if (key == "maxChatMessageLength") {
        count(1, 65536, config.maxChatMessageLength);
    } else if (key == "chatKeptLines") {
        count(1, 1000000, config.chatKeptLines);
    } else if (key == "chatHistoryLines") {
        count(1, 100000, config.chatHistoryLines);
    } else if (key == "chatRate") {
        ok = ReadRateConfig(value, config.chatRateCount, config.chatRateSeconds);
    } else {
        return false;
    }
    return true;
}

}  // namespace Tools::GameServer
