#include "screens/views/clans/gui_item_view_clan_chat_user_message_data.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/clans/clan_item_cast.h"
#include "social/clans/chat/chat_messages.h"

namespace Corvel::Brolt {

using ChatMessages::ChatUserMessage;

std::shared_ptr<ChatUserMessage> GUIItemViewClanChatUserMessageData::messageData() const {
    return ClanItemCast::Message<ChatUserMessage>(item());
}

const ChatMessages::BaseUserMessage* GUIItemViewClanChatUserMessageData::HeldMessage() const {
    // The Any owns the record while the view holds it.
    return item().IsNull() ? nullptr : messageData().get();
}

std::string GUIItemViewClanChatUserMessageData::text() const {
    const auto line = messageData();
    return line ? line->text() : std::string();
}

bool GUIItemViewClanChatUserMessageData::sourceEnabled() const {
    return GUIItemViewBaseChatMessageFromUser::sourceEnabled() && messageData() != nullptr;
}

void GUIItemViewClanChatUserMessageData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewClanChatUserMessageData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewClanChatUserMessageData")
        .Base<GUIItemViewBaseChatMessageFromUser>()
        .Property("messageData", &T::messageData)
        .Property("text", &T::text);
}

}  // namespace Corvel::Brolt
