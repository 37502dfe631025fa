#pragma once

#include <cstdint>
#include <string>

#include "core/json/json_coding.h"
#include "engine/lang/date_time.h"

namespace Corvel::Brolt {
class ClanChat;
}  // namespace Corvel::Brolt

namespace Corvel::Brolt::ChatMessages {

// One event of a clan's chat.
class IChatMessage {
public:
    virtual ~IChatMessage() = default;
    virtual Engine::DateTime createdAt() const = 0;
    // Not shown in the message list.
    virtual bool invisible() const = 0;
    // The type code the event travels under ("messageType"), one of ClanChat's codes: what
    // a screen tells the kinds of event apart by without knowing every record type.
    virtual int32_t messageType() const = 0;
};

// An event that does something when it arrives as a push (never when read from the history).
class IClanChatAction {
public:
    virtual ~IClanChatAction() = default;
    virtual void Action(ClanChat& chat) = 0;
};

// The fields every chat event carries. Texts are kept exactly as received; a missing key
// gives the empty text, a missing or unreadable date the minimum date.
class BaseUserMessage : public IChatMessage, public Json::IJsonDecoding {
public:
    std::string userId_;
    std::string clanId_;
    Engine::DateTime createdAt_ = Engine::DateTime::MinValue;

    const std::string& userId() const { return userId_; }
    const std::string& clanId() const { return clanId_; }
    Engine::DateTime createdAt() const override { return createdAt_; }
    bool invisible() const override { return false; }
    void Decode(Json::JsonView jsonObject) override;
    // The same kind of event with the same fields: how a pushed line is found in a history.
    virtual bool SameAs(const BaseUserMessage& other) const;
};

// A player's line.
class ChatUserMessage : public BaseUserMessage {
public:
    std::string text_;

    const std::string& text() const { return text_; }
    int32_t messageType() const override;
    void Decode(Json::JsonView jsonObject) override;
    bool SameAs(const BaseUserMessage& other) const override;
};

class UserJoinedClan : public BaseUserMessage, public IClanChatAction {
public:
    int32_t messageType() const override;
    void Action(ClanChat&) override {}
};

class UserLeftClan : public BaseUserMessage, public IClanChatAction {
public:
    int32_t messageType() const override;
    void Action(ClanChat&) override {}
};

// The member came online: marked so in the chat.
class UserJoinedChat : public BaseUserMessage, public IClanChatAction {
public:
    bool invisible() const override { return true; }
    int32_t messageType() const override;
    void Action(ClanChat& chat) override;
};

// The member went offline.
class UserLeftChat : public BaseUserMessage, public IClanChatAction {
public:
    bool invisible() const override { return true; }
    int32_t messageType() const override;
    void Action(ClanChat& chat) override;
};

}  // namespace Corvel::Brolt::ChatMessages
