#pragma once

#include <memory>
#include <string>

#include "screens/views/clans/gui_item_view_base_chat_message_from_user.h"

namespace Corvel::Brolt {

namespace ChatMessages {
class ChatUserMessage;
}  // namespace ChatMessages

// A member's line: its text exactly as the player wrote it (the screens show it with the
// labels' markup off). As a source it is on only for a line, so a list row that shows every
// kind of event switches its text part with this view's state.
class GUIItemViewClanChatUserMessageData : public GUIItemViewBaseChatMessageFromUser {
public:
    std::shared_ptr<ChatMessages::ChatUserMessage> messageData() const;
    // The line's own text, held by the item (empty without a line): a redraw copies nothing.
    const std::string& text() const;
    bool sourceEnabled() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    std::shared_ptr<ChatMessages::BaseUserMessage> CastItem() const override;
};

}  // namespace Corvel::Brolt
