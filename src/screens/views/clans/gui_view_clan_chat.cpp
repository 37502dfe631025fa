/*
 * Feeds the clan chat screen. It keeps its own list of the messages and the text being typed, and
 * reads the other values from the ClanChat module at each call. The list is built when the view is
 * enabled and again at each messagesChanged. Sending hands the typed text to the module and
 * empties the input.
 */
#include "screens/views/clans/gui_view_clan_chat.h"

#include <utility>

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/clans/clan_chat.h"
#include "social/clans/clans.h"

namespace Corvel::Brolt {

Engine::Ref<ClanChat> GUIViewClanChat::module() const {
    return Engine::Ref<ClanChat>(AppModules::GetInstance<ClanChat>());
}

bool GUIViewClanChat::historyLoaded() const {
    const ClanChat* chat = AppModules::GetInstance<ClanChat>();
    return chat != nullptr && chat->historyLoaded();
}

int32_t GUIViewClanChat::onlineMemberCount() const {
    const ClanChat* chat = AppModules::GetInstance<ClanChat>();
    return chat != nullptr ? chat->onlineMemberCount() : 0;
}

// Without the chat module the limit reads as 0.
int32_t GUIViewClanChat::maxMessageLength() const {
    const ClanChat* chat = AppModules::GetInstance<ClanChat>();
    return chat != nullptr ? chat->maxMessageLength : 0;
}

// Marks the view changed even when the new text equals the old.
void GUIViewClanChat::set_messageText(const std::string& text) {
    _messageText = text;
    MarkAsChanged();
}

void GUIViewClanChat::SendChatMessage() {
    // Taken out first: the send may raise events whose handlers read or write the input.
    const std::string text = std::exchange(_messageText, std::string());
    if (ClanChat* chat = AppModules::GetInstance<ClanChat>()) chat->SendChatMessage(text);
    // Comes after the send, so a redraw shows what the input holds once the send's handlers have
    // run.
    MarkAsChanged();
}

void GUIViewClanChat::RebuildMessages() {
    // A new list each time: a list that read the old one keeps its snapshot intact.
    auto list = std::make_shared<MessageList>();
    if (const ClanChat* chat = AppModules::GetInstance<ClanChat>()) {
        list->reserve(chat->messages().size());
        for (const auto& message : chat->messages()) list->push_back(Engine::Any(message));
    }
    // Stored only once it is complete. Without the chat module this is an empty list, not null.
    _messages = std::move(list);
}

// The list is rebuilt before the view is marked, so a reader that answers the change finds the new
// messages.
void GUIViewClanChat::OnMessagesChanged() {
    RebuildMessages();
    MarkAsChanged();
}

void GUIViewClanChat::OnEnable() {
    GUIViewDataSource::OnEnable();
    // messagesChanged isn't heard while the view is disabled, so the list is built anew to take in
    // what changed meanwhile.
    RebuildMessages();
    Clans::currentClanChanged.Add(this, &GUIViewClanChat::OnClanChanged);
    Clans::currentClanDataChanged.Add(this, &GUIViewClanChat::OnClanChanged);
    ClanChat::onlineChanged.Add(this, &GUIViewClanChat::OnClanChanged);
    ClanChat::messagesChanged.Add(this, &GUIViewClanChat::OnMessagesChanged);
}

// The handlers come off before the base is disabled. The list isn't cleared here; the next
// OnEnable replaces it.
void GUIViewClanChat::OnDisable() {
    Clans::currentClanChanged.Remove(this, &GUIViewClanChat::OnClanChanged);
    Clans::currentClanDataChanged.Remove(this, &GUIViewClanChat::OnClanChanged);
    ClanChat::onlineChanged.Remove(this, &GUIViewClanChat::OnClanChanged);
    ClanChat::messagesChanged.Remove(this, &GUIViewClanChat::OnMessagesChanged);
    GUIViewDataSource::OnDisable();
}

void GUIViewClanChat::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewClanChat;
    // messageText is the one property with a setter, through which the screen writes the input.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewClanChat")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("module", &T::module)
        .Property("historyLoaded", &T::historyLoaded)
        .Property("onlineMemberCount", &T::onlineMemberCount)
        .Property("messages", &T::messages)
        .Property("messageText", &T::messageText, &T::set_messageText)
        .Property("maxMessageLength", &T::maxMessageLength)
        .Method("SendChatMessage", &T::SendChatMessage);
}

}  // namespace Corvel::Brolt
