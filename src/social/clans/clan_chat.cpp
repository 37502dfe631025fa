/*
 * Keeps the current clan's chat: a time-ordered ring of visible messages and the set of members
 * online. Server pushes are decoded by CreateMessage, inserted by time and then run as actions; a
 * history load replaces the list and merges in the lines pushed while it waited. A change of clan
 * stops the running load before it clears the list. Events call out to other code, so methods that
 * go on afterwards first check that the chat still exists.
 */
#include "social/clans/clan_chat.h"

#include <algorithm>
#include <utility>

#include "app/app_modules.h"
#include "core/json/json_coding_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/text.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "social/clans/clans.h"

namespace Corvel::Brolt {

using ChatMessages::BaseUserMessage;
using ChatMessages::IChatMessage;
using ChatMessages::IClanChatAction;

// --- ChatMessageList ---

size_t ChatMessageList::UpperBound(const Engine::DateTime& time) const {
    // Binary search over ascending times: what lies below `low` is not later than `time`, what
    // lies from `high` on is later. For times 10, 20, 20, 30 and time 20 it returns 3, so equal
    // times keep their order of arrival.
    size_t low = 0;
    size_t high = count_;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if ((*this)[middle]->createdAt() <= time) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

void ChatMessageList::Grow(size_t cap) {
    // Doubles from 16 but stops at the cap: a cap of 100 gives 16, 32, 64, 100. Callers make sure
    // that count_ is below the cap, so there is always a new free slot.
    const size_t size = std::min(cap, std::max<size_t>(16, slots_.size() * 2));
    std::vector<Message> slots(size);
    // Unrolls the ring so that the oldest message lands in slot 0. Slot still needs the old
    // storage and head_, so both are replaced only afterwards.
    for (size_t i = 0; i < count_; ++i) slots[i] = std::move(Slot(i));
    slots_ = std::move(slots);
    head_ = 0;
}

bool ChatMessageList::Insert(Message message, size_t cap) {
    // A cap of 0 has to leave here, since the loop below could never bring count_ under it.
    if (cap == 0 || !message) return false;
    size_t at = UpperBound(message->createdAt());
    bool changed = false;
    // Also when the cap was lowered since the last insert.
    while (count_ >= cap) {
        // With five messages, a cap of three and `at` 1, the first pass drops one message and the
        // second returns true: the list changed although the new message was not kept.
        if (at == 0) return changed;  // older than every message kept
        PopFront();
        // Dropping the oldest moves every index down by one.
        --at;
        changed = true;
    }
    if (count_ == slots_.size()) Grow(cap);
    // Runs from the free slot at the end downwards, so no message is overwritten before it has
    // moved.
    for (size_t i = count_; i > at; --i) Slot(i) = std::move(Slot(i - 1));
    Slot(at) = std::move(message);
    ++count_;
    return true;
}

void ChatMessageList::Append(Message message, size_t cap) {
    if (cap == 0 || !message) return;
    while (count_ >= cap) PopFront();
    if (count_ == slots_.size()) Grow(cap);
    Slot(count_) = std::move(message);
    ++count_;
}

void ChatMessageList::PopFront() {
    // Released at once, or the unused slot would keep the message alive.
    Slot(0).reset();
    head_ = (head_ + 1) % slots_.size();
    --count_;
}

void ChatMessageList::Clear() {
    for (Message& slot : slots_) slot.reset();
    head_ = 0;
    count_ = 0;
}

// --- ClanChat ---

namespace {

template <typename T>
std::shared_ptr<IChatMessage> Decoded(Json::JsonView data) {
    auto message = std::make_shared<T>();
    message->Decode(data);
    return message;
}

}  // namespace

// The events are static and outlast any one chat, so this drops the receivers of all of them.
void ClanChat::ResetEvents() {
    messagesChanged.Clear();
    onlineChanged.Clear();
}

void ClanChat::OnEnable() {
    // OnDisable must undo each of these registrations with the same serverChatMessage.
    if (serverChatMessage)
        GameServer::messageEvents.AddReceiver(serverChatMessage, {this, &ClanChat::OnServerChatMessage});
    Clans::currentClanChanged.Add(this, &ClanChat::OnCurrentClanChanged);
    Clans::reloadClandData.Add(this, &ClanChat::OnReloadClandData);
}

void ClanChat::OnDisable() {
    if (serverChatMessage)
        GameServer::messageEvents.RemoveReceiver(serverChatMessage, {this, &ClanChat::OnServerChatMessage});
    Clans::currentClanChanged.Remove(this, &ClanChat::OnCurrentClanChanged);
    Clans::reloadClandData.Remove(this, &ClanChat::OnReloadClandData);
}

std::shared_ptr<IChatMessage> ClanChat::CreateMessage(Json::JsonView data) {
    if (!data) return nullptr;
    switch (Json::JsonValuesUtils::GetInt32(data, "messageType")) {
        case UserMessageCode:
            return Decoded<ChatMessages::ChatUserMessage>(data);
        case UserJoinedClanCode:
            return Decoded<ChatMessages::UserJoinedClan>(data);
        case UserLeftClanCode:
            return Decoded<ChatMessages::UserLeftClan>(data);
        case UserJoinedChatCode:
            return Decoded<ChatMessages::UserJoinedChat>(data);
        case UserLeftChatCode:
            return Decoded<ChatMessages::UserLeftChat>(data);
        default:
            return nullptr;
    }
}

void ClanChat::SendChatMessage(const std::string& text) {
    // A character outside the basic plane counts as two units: 128 such emoji just fit the default
    // 256.
    if (text.empty() || Engine::Text::Length16(text) > maxMessageLength) return;
    const Server::ServerCommandPtr command =
        ClanDataUtils::NewCommand(sendChatMessageCommand, "sending a chat message");
    if (!command) return;
    command->data->SetValue("text", Engine::Any(text));
    command->start();
}

void ClanChat::SetUserOnline(const std::string& id, bool online) {
    if (online) {
        _onlineMembers.insert(id);
    } else {
        _onlineMembers.erase(id);
    }
    // Raised even when the member already had that state.
    onlineChanged.Invoke();
}

void ClanChat::OnServerChatMessage(const GameServerMessage& message) {
    const Json::JsonView data = message.data;
    if (!data) return;
    const std::shared_ptr<IChatMessage> record = CreateMessage(data);
    // A receiver or an action may destroy this chat, so `self` is tested after each before a
    // member is used again.
    const Engine::Ref<ClanChat> self(this);
    if (record && !record->invisible()) {
        // Noted even if the list refuses it, because the history's reply will clear the list.
        if (_historyRunning) _pushedDuringHistory.push_back(record);
        if (_messages.Insert(record, Cap())) {
            messagesChanged.Invoke();
            if (!self) return;
        }
    }
    // Invisible records get here too: coming online is not listed but still marks the member. A
    // null record casts to null.
    if (auto* action = dynamic_cast<IClanChatAction*>(record.get())) {
        action->Action(*this);
        if (!self) return;
    }
    // Read from the raw data, so a push of unknown type can still ask for a reload.
    if (Json::JsonValuesUtils::GetBool(data, "clanChanged")) {
        if (Clans* clans = AppModules::GetInstance<Clans>()) clans->ReloadCurrentClandData();
    }
}

void ClanChat::LoadChatHistory() {
    // One load at a time: a new one abandons the last.
    if (_historyRoutine.isRunning()) StopRoutine(_historyRoutine);
    _historyRoutine = StartRoutine(C_LoadChatHistory());
}

Engine::Routine ClanChat::C_LoadChatHistory() {
    // Set afresh at the start because an abandoned load never reaches the lines that reset them.
    _historyLoaded = false;
    _historyRunning = true;
    _pushedDuringHistory.clear();
    const Server::ServerCommandPtr command =
        ClanDataUtils::NewCommand(loadChatHistoryCommand, "loading the chat history");
    if (command) {
        // While this waits, pushed lines go both into the list and into _pushedDuringHistory.
        co_yield command->start();
        if (ClanDataUtils::Succeeded(command)) {
            const Engine::Ref<ClanChat> self(this);
            ReplaceWithHistory(command->result);
            messagesChanged.Invoke();
            if (!self) co_return;
        }
    }
    // A failed load leaves the lines pushed meanwhile where they are.
    _historyRunning = false;
    _pushedDuringHistory.clear();
    // Means that the load has ended, not that it succeeded: a failed one sets it too.
    _historyLoaded = true;
}

void ClanChat::ReplaceWithHistory(Json::JsonView result) {
    _messages.Clear();
    const size_t cap = Cap();
    Json::JsonListView list;
    const Engine::Any* history = result ? result->Get("chatHistory") : nullptr;
    if (history != nullptr && Json::JsonListView::TryFrom(*history, list)) {
        // In the reply's order: the server's order is the history's.
        for (int32_t i = 0; i < list.Count(); ++i) {
            const Engine::Any entry = list.Get(i);
            const std::shared_ptr<IChatMessage> record = CreateMessage(Json::AsJsonObject(entry));
            if (!record || record->invisible()) continue;
            _messages.Append(record, cap);
        }
    }
    // A moved-from vector has no specified contents, hence the explicit clear.
    std::vector<ChatMessageList::Message> pushed = std::move(_pushedDuringHistory);
    _pushedDuringHistory.clear();
    for (const ChatMessageList::Message& line : pushed) {
        const auto* base = dynamic_cast<const BaseUserMessage*>(line.get());
        bool held = false;
        // Lines merged in earlier rounds are compared as well, so a line pushed twice with equal
        // fields joins once.
        for (const ChatMessageList::Message& kept : _messages) {
            const auto* other = dynamic_cast<const BaseUserMessage*>(kept.get());
            if (base != nullptr && other != nullptr && base->SameAs(*other)) {
                held = true;
                break;
            }
        }
        if (!held) _messages.Insert(line, cap);
    }
}

void ClanChat::OnCurrentClanChanged() {
    // Routines stop first, or the old clan's reply could still fill the new clan's list. A stopped
    // load cannot reset its own state, so that is done here, before LoadChatHistory starts the
    // next one.
    StopAllRoutines();
    _messages.Clear();
    _historyRunning = false;
    _pushedDuringHistory.clear();
    const Clans* clans = AppModules::GetInstance<Clans>();
    if (clans != nullptr && clans->hasCurrentClan()) {
        LoadChatHistory();
    } else {
        // Without a clan there is nothing to wait for, so the history counts as loaded.
        _historyLoaded = true;
    }
}

void ClanChat::OnReloadClandData(Json::JsonObjectPtr clanData) {
    // The received list replaces the set; without one, nobody is online.
    _onlineMembers.clear();
    Json::JsonListView list;
    const Engine::Any* online = clanData ? clanData->Get("onlineMembers") : nullptr;
    if (online != nullptr && Json::JsonListView::TryFrom(*online, list)) {
        for (int32_t i = 0; i < list.Count(); ++i) {
            const Engine::Any entry = list.Get(i);
            // Entries that are not texts are skipped.
            if (const std::string* id = entry.GetIf<std::string>()) _onlineMembers.insert(*id);
        }
    }
    onlineChanged.Invoke();
}

}  // namespace Corvel::Brolt

namespace Corvel::Brolt {

void ClanChat::DescribeType(Engine::Reflect::Module& module) {
    // The names are separate literals: renaming a C++ member does not rename its registered entry.
    Engine::ComponentClass<ClanChat>(module, "Corvel.Brolt.ClanChat")
        .Base<Engine::Behaviour>()
        .Field("loadChatHistoryCommand", &ClanChat::loadChatHistoryCommand)
        .Field("sendChatMessageCommand", &ClanChat::sendChatMessageCommand)
        .Field("serverChatMessage", &ClanChat::serverChatMessage)
        .Field("maxMessageLength", &ClanChat::maxMessageLength)
        .Field("maxMessages", &ClanChat::maxMessages)
        .Property("historyLoaded", &ClanChat::historyLoaded)
        .Property("onlineMemberCount", &ClanChat::onlineMemberCount)
        .Method("IsMemberOnline", &ClanChat::IsMemberOnline)
        .Method("SendChatMessage", &ClanChat::SendChatMessage)
        .Method("LoadChatHistory", &ClanChat::LoadChatHistory);
}

}  // namespace Corvel::Brolt
