/*
 * Casts the held item to a chat message once, when the item is set, and serves the message's
 * fields from that kept pointer, with neutral values when there is none. The sender's record and
 * the local-player test are not kept: they are looked up through the user cache and the server
 * profile at each read. While enabled, the view also listens for changes in the user cache.
 */
#include "screens/views/clans/gui_item_view_base_chat_message_from_user.h"

#include "app/app_modules.h"
#include "core/security/sync_time.h"
#include "core/security/sync_timer_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/clans/clan_item_cast.h"
#include "server/server_profile.h"
#include "social/clans/chat/chat_messages.h"
#include "social/users/user_data.h"
#include "social/users/user_data_cache.h"

namespace Corvel::Brolt {

using ChatMessages::BaseUserMessage;

std::shared_ptr<BaseUserMessage> GUIItemViewBaseChatMessageFromUser::messageData() const { return _held; }

std::shared_ptr<BaseUserMessage> GUIItemViewBaseChatMessageFromUser::CastItem() const {
    // Message tries the exact type and then the chat interface, so a message of another kind comes
    // back as null.
    return ClanItemCast::Message<BaseUserMessage>(item());
}

std::string GUIItemViewBaseChatMessageFromUser::clanId() const {
    const BaseUserMessage* message = HeldMessage();
    return message != nullptr ? message->clanId() : std::string();
}

std::string GUIItemViewBaseChatMessageFromUser::userId() const {
    const BaseUserMessage* message = HeldMessage();
    return message != nullptr ? message->userId() : std::string();
}

Engine::DateTime GUIItemViewBaseChatMessageFromUser::createdAt() const {
    const BaseUserMessage* message = HeldMessage();
    // MinValue marks "no message", so check for it before showing the date or computing with it.
    return message != nullptr ? message->createdAt() : Engine::DateTime::MinValue;
}

int32_t GUIItemViewBaseChatMessageFromUser::messageType() const {
    const BaseUserMessage* message = HeldMessage();
    return message != nullptr ? message->messageType() : 0;
}

float GUIItemViewBaseChatMessageFromUser::secondsElapsed() const {
    const BaseUserMessage* message = HeldMessage();
    if (message == nullptr) return 0.0f;
    // Measured against the server timer, not the device clock, since an age taken from a wrongly
    // set device clock would be off. The 0 returned without a message looks the same as a message
    // created just now.
    return Security::SyncTimerUtils::GetElapsedSeconds(SyncTime::serverTimer(), message->createdAt());
}

std::shared_ptr<IUserData> GUIItemViewBaseChatMessageFromUser::userData() const {
    const BaseUserMessage* message = HeldMessage();
    // The cache warns of an empty id; an event without a sender has no record to ask for.
    if (message == nullptr || message->userId().empty()) return nullptr;
    UserDataCache* cache = AppModules::GetInstance<UserDataCache>();
    // Asked of the cache on each read and not stored in the view, so a record that changes there
    // is picked up by the next read.
    return cache != nullptr ? cache->GetData(message->userId(), true) : nullptr;
}

bool GUIItemViewBaseChatMessageFromUser::isLocalPlayerMessage() const {
    const BaseUserMessage* message = HeldMessage();
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    // The empty test matters when the profile has no id yet: two empty ids would compare equal,
    // and an event without a sender would pass for the player's own message.
    return message != nullptr && profile != nullptr && !message->userId().empty() &&
           message->userId() == profile->serverId();
}

void GUIItemViewBaseChatMessageFromUser::OnEnable() {
    GUIItemView::OnEnable();
    // Subscribed after the base is enabled and removed before it is disabled, so the handler is
    // registered only while the base part is active.
    UserDataCache::dataChanged.Add(this, &GUIItemViewBaseChatMessageFromUser::OnUsersChanged);
}

void GUIItemViewBaseChatMessageFromUser::OnDisable() {
    UserDataCache::dataChanged.Remove(this, &GUIItemViewBaseChatMessageFromUser::OnUsersChanged);
    GUIItemView::OnDisable();
}

void GUIItemViewBaseChatMessageFromUser::OnUpdateItem() {
    // Every write of the item comes here (or to OnClear), so the cast kept follows the item.
    _held = CastItem();
    // The item is cast again to BaseUserMessage for this check, so the error depends on the item's
    // own kind and not on what CastItem returned. An empty item is not reported.
    ClanItemCast::ReportForeignItem(name().c_str(), item(), ClanItemCast::Message<BaseUserMessage>(item()) != nullptr);
}

// Without this, messageData would go on returning the previous message after the item was cleared,
// and the view would keep that message alive.
void GUIItemViewBaseChatMessageFromUser::OnClear() { _held.reset(); }

void GUIItemViewBaseChatMessageFromUser::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewBaseChatMessageFromUser;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBaseChatMessageFromUser")
        .Base<GUIItemView>()
        .Property("messageData", &T::messageData)
        .Property("clanId", &T::clanId)
        .Property("userId", &T::userId)
        .Property("createdAt", &T::createdAt)
        .Property("messageType", &T::messageType)
        .Property("secondsElapsed", &T::secondsElapsed)
        .Property("userData", &T::userData)
        .Property("hasUserData", &T::hasUserData)
        .Property("isLocalPlayerMessage", &T::isLocalPlayerMessage);
}

}  // namespace Corvel::Brolt
