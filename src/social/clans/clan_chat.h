#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/json/json_object.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "server/game_server_command_info.h"
#include "server/game_server_message.h"
#include "social/clans/chat/chat_messages.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// A clan's visible chat messages, oldest first, in a ring: at its cap an insert drops the
// oldest and the storage stops growing.
class ChatMessageList {
public:
    using Message = std::shared_ptr<ChatMessages::IChatMessage>;

    class Iterator {
    public:
        Iterator(const ChatMessageList* list, size_t index) : list_(list), index_(index) {}
        const Message& operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const ChatMessageList* list_;
        size_t index_;
    };

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Message& operator[](size_t index) const { return slots_[(head_ + index) % slots_.size()]; }
    const Message& back() const { return (*this)[count_ - 1]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, count_); }

    // Puts the message after the last one whose time is not later than its own; beyond
    // `cap` the oldest goes. False when the list did not change (the message was older than
    // every message of a full list, or the cap is 0).
    bool Insert(Message message, size_t cap);
    // At the end whatever its time, as a history orders its lines; beyond `cap` the oldest goes.
    void Append(Message message, size_t cap);
    // Keeps the storage for the next messages.
    void Clear();

private:
    Message& Slot(size_t index) { return slots_[(head_ + index) % slots_.size()]; }
    // The first index whose message is later than `time`.
    size_t UpperBound(const Engine::DateTime& time) const;
    void Grow(size_t cap);
    void PopFront();

    std::vector<Message> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

// The chat of the player's clan. Messages enter the list only from the server's pushes and
// from the history; the player's own line comes back as a push like everyone's. The texts
// are the players' own: the views show them as plain text.
class ClanChat : public Engine::Behaviour {
public:
    static constexpr int32_t UserMessageCode = 1;
    static constexpr int32_t UserJoinedClanCode = 2;
    static constexpr int32_t UserLeftClanCode = 3;
    static constexpr int32_t UserJoinedChatCode = 4;
    static constexpr int32_t UserLeftChatCode = 5;

    // The message list was replaced or grew.
    static inline Engine::Event<> messagesChanged;
    // The set of members online changed.
    static inline Engine::Event<> onlineChanged;
    static void ResetEvents();

    // Items (data). Neither command blocks others or shows the loading screen.
    Engine::Ref<GameServerCommandInfo> loadChatHistoryCommand;
    Engine::Ref<GameServerCommandInfo> sendChatMessageCommand;
    Engine::Ref<GameServerMessageInfo> serverChatMessage;
    // The longest line sent, in UTF-16 code units.
    int32_t maxMessageLength = 256;
    // Visible messages kept; the oldest go first.
    int32_t maxMessages = 10000;

    const ChatMessageList& messages() const { return _messages; }
    int32_t onlineMemberCount() const { return static_cast<int32_t>(_onlineMembers.size()); }
    bool IsMemberOnline(const std::string& id) const { return _onlineMembers.contains(id); }
    bool historyLoaded() const { return _historyLoaded; }

    // Nothing for an empty text or one longer than maxMessageLength; otherwise sent, with no
    // callback.
    void SendChatMessage(const std::string& text);
    void LoadChatHistory();
    // The record for the object's "messageType", decoded from it; none for another code.
    static std::shared_ptr<ChatMessages::IChatMessage> CreateMessage(Json::JsonView data);
    void SetUserOnline(const std::string& id, bool online);
    // One chat push, as the server's dispatch hands it over.
    void OnServerChatMessage(const GameServerMessage& message);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCurrentClanChanged();
    void OnReloadClandData(Json::JsonObjectPtr clanData);
    Engine::Routine C_LoadChatHistory();
    size_t Cap() const { return maxMessages > 0 ? static_cast<size_t>(maxMessages) : 0; }
    // The history's reply replaces the list; the lines pushed meanwhile that it lacks join it.
    void ReplaceWithHistory(Json::JsonView result);

    ChatMessageList _messages;
    std::unordered_set<std::string> _onlineMembers;
    bool _historyLoaded = false;
    // While a history load runs: the visible records pushed since it started.
    bool _historyRunning = false;
    std::vector<ChatMessageList::Message> _pushedDuringHistory;
    Engine::RoutineHandle _historyRoutine;
};

}  // namespace Corvel::Brolt
