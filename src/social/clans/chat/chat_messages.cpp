/*
 * Fills chat events from JSON, compares them and gives each kind its type code. The codes are the
 * constants ClanChat::CreateMessage switches on, so a new kind needs both sides.
 */
#include "social/clans/chat/chat_messages.h"

#include <typeinfo>

#include "core/json/json_values_utils.h"
#include "social/clans/clan_chat.h"

namespace Corvel::Brolt::ChatMessages {

using Json::JsonValuesUtils;

void BaseUserMessage::Decode(Json::JsonView jsonObject) {
    userId_ = JsonValuesUtils::GetString(jsonObject, "userId");
    clanId_ = JsonValuesUtils::GetString(jsonObject, "clanId");
    createdAt_ = JsonValuesUtils::GetDateTime(jsonObject, "createdAt", Engine::DateTime::MinValue);
}

bool BaseUserMessage::SameAs(const BaseUserMessage& other) const {
    // The exact types are compared, so a join and a leave with equal fields differ. Overrides rely
    // on this test for their casts.
    return typeid(*this) == typeid(other) && userId_ == other.userId_ && clanId_ == other.clanId_ &&
           createdAt_ == other.createdAt_;
}

void ChatUserMessage::Decode(Json::JsonView jsonObject) {
    BaseUserMessage::Decode(jsonObject);
    text_ = JsonValuesUtils::GetString(jsonObject, "text");
}

bool ChatUserMessage::SameAs(const BaseUserMessage& other) const {
    // The base call must stay first: only once it has found equal types may `other` be cast.
    return BaseUserMessage::SameAs(other) && text_ == static_cast<const ChatUserMessage&>(other).text_;
}

int32_t ChatUserMessage::messageType() const { return ClanChat::UserMessageCode; }
int32_t UserJoinedClan::messageType() const { return ClanChat::UserJoinedClanCode; }
int32_t UserLeftClan::messageType() const { return ClanChat::UserLeftClanCode; }
int32_t UserJoinedChat::messageType() const { return ClanChat::UserJoinedChatCode; }
int32_t UserLeftChat::messageType() const { return ClanChat::UserLeftChatCode; }

// Ends in onlineChanged, which SetUserOnline raises.
void UserJoinedChat::Action(ClanChat& chat) { chat.SetUserOnline(userId_, true); }
void UserLeftChat::Action(ClanChat& chat) { chat.SetUserOnline(userId_, false); }

}  // namespace Corvel::Brolt::ChatMessages
