#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/lang/date_time.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IUserData;
namespace ChatMessages {
class BaseUserMessage;
}  // namespace ChatMessages

// One chat event of a member: who, when, and how long ago on the server-synchronised clock
// (read at every read). The sender's record comes from the user cache, which loads it; the
// row redraws when the cache's batch arrives.
class GUIItemViewBaseChatMessageFromUser : public GUIItemView {
public:
    std::shared_ptr<ChatMessages::BaseUserMessage> messageData() const;
    std::string clanId() const;
    std::string userId() const;
    Engine::DateTime createdAt() const;
    // The event's type code (0 without an event): a row picks the event's own text by it.
    int32_t messageType() const;
    float secondsElapsed() const;
    std::shared_ptr<IUserData> userData() const;
    bool hasUserData() const { return userData() != nullptr; }
    bool isLocalPlayerMessage() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdateItem() override;
    void OnClear() override;
    // The held event as its base, of the kind this view shows (null for another kind): cast
    // once at each set of the item, which owns it while it is held.
    const ChatMessages::BaseUserMessage* HeldMessage() const { return _held.get(); }
    // The item as the kind of event this view shows; the line view reads its own kind.
    virtual std::shared_ptr<ChatMessages::BaseUserMessage> CastItem() const;

private:
    void OnUsersChanged() { MarkAsChanged(); }

    std::shared_ptr<ChatMessages::BaseUserMessage> _held;
};

}  // namespace Corvel::Brolt
