#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ClanChat;

// The clan chat screen: the chat module's lines and online count, and the input line. The
// input text is the only state of its own; a line goes out through the module, which drops
// an empty or overlong text, and comes back as the server's push like everyone else's.
class GUIViewClanChat : public Forms::Binding::GUIViewDataSource {
public:
    using MessageList = std::vector<Engine::Any>;

    Engine::Ref<ClanChat> module() const;
    bool historyLoaded() const;
    int32_t onlineMemberCount() const;
    // The module's lines, oldest first, as list items; rebuilt when the module's list changes.
    const std::shared_ptr<MessageList>& messages() const { return _messages; }
    const std::string& messageText() const { return _messageText; }
    void set_messageText(const std::string& text);
    // The input's character limit: the longest line the module sends (0 without a module).
    int32_t maxMessageLength() const;

    // Sends the input text, then clears it whether or not the module took it.
    void SendChatMessage();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClanChanged() { MarkAsChanged(); }
    void OnMessagesChanged();
    void RebuildMessages();

    std::string _messageText;
    std::shared_ptr<MessageList> _messages = std::make_shared<MessageList>();
};

}  // namespace Corvel::Brolt
