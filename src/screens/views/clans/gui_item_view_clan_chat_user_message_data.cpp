#include "screens/views/clans/gui_item_view_clan_chat_user_message_data.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/clans/clan_item_cast.h"
#include "social/clans/chat/chat_messages.h"

namespace Corvel::Brolt {

using ChatMessages::ChatUserMessage;

std::shared_ptr<ChatUserMessage> GUIItemViewClanChatUserMessageData::messageData() const {
    // The line kept at the item's set, cast there to this view's kind.
    return std::static_pointer_cast<ChatUserMessage>(GUIItemViewBaseChatMessageFromUser::messageData());
}

std::shared_ptr<ChatMessages::BaseUserMessage> GUIItemViewClanChatUserMessageData::CastItem() const {
    return ClanItemCast::Message<ChatUserMessage>(item());
}

const std::string& GUIItemViewClanChatUserMessageData::text() const {
    static const std::string kNone;
    // The view keeps the line while it holds it, so the text outlives this call.
    const ChatMessages::BaseUserMessage* held = HeldMessage();
    return held != nullptr ? static_cast<const ChatUserMessage*>(held)->text() : kNone;
}

bool GUIItemViewClanChatUserMessageData::sourceEnabled() const {
    return GUIItemViewBaseChatMessageFromUser::sourceEnabled() && HeldMessage() != nullptr;
}

void GUIItemViewClanChatUserMessageData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewClanChatUserMessageData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewClanChatUserMessageData")
        .Base<GUIItemViewBaseChatMessageFromUser>()
        .Property("messageData", &T::messageData)
        .Property("text", &T::text);
}

}  // namespace Corvel::Brolt
